// A recursive-descent reader of gettext's plural expressions: n, numbers, ! ( ) and the binary
// operators * / % + - < <= > >= == != && || and ?: with C's precedence. Division by zero is
// form 0, never a trap: the header is outside text.
#include "platform/i18n/plural_rule.h"

#include <cctype>
#include <vector>

struct PluralRule::Node {
  enum Kind { kN, kNumber, kNot, kBinary, kChoice } kind = kNumber;
  std::string op;
  uint64_t value = 0;
  std::unique_ptr<Node> a, b, c;

  uint64_t Eval(uint64_t n) const {
    switch (kind) {
      case kN:
        return n;
      case kNumber:
        return value;
      case kNot:
        return a->Eval(n) ? 0 : 1;
      case kChoice:
        return a->Eval(n) ? b->Eval(n) : c->Eval(n);
      case kBinary:
        break;
    }
    const uint64_t x = a->Eval(n);
    if (op == "&&") return x && b->Eval(n);
    if (op == "||") return x || b->Eval(n);
    const uint64_t y = b->Eval(n);
    if (op == "*") return x * y;
    if (op == "/") return y ? x / y : 0;
    if (op == "%") return y ? x % y : 0;
    if (op == "+") return x + y;
    if (op == "-") return x - y;
    if (op == "<") return x < y;
    if (op == "<=") return x <= y;
    if (op == ">") return x > y;
    if (op == ">=") return x >= y;
    if (op == "==") return x == y;
    return x != y;  // "!="
  }
};

namespace {
using Node = PluralRule::Node;
using NodePtr = std::unique_ptr<Node>;

class Reader {
 public:
  explicit Reader(const std::string& s) : s_(s) {}

  NodePtr Expression() {
    if (++depth_ > 64) return nullptr;  // a header nested this deep is not a plural rule
    NodePtr cond = Binary(0);
    if (cond && Take("?")) {
      auto node = std::make_unique<Node>();
      node->kind = Node::kChoice;
      node->a = std::move(cond);
      node->b = Expression();
      if (!node->b || !Take(":")) return nullptr;
      node->c = Expression();
      if (!node->c) return nullptr;
      cond = std::move(node);
    }
    --depth_;
    return cond;
  }
  bool AtEnd() {
    Skip();
    return pos_ == s_.size();
  }

 private:
  // Levels from the loosest: || && (== !=) (< <= > >=) (+ -) (* / %).
  NodePtr Binary(int level) {
    static const std::vector<std::vector<std::string>> kLevels = {
        {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
    if (level == static_cast<int>(kLevels.size())) return Unary();
    NodePtr left = Binary(level + 1);
    while (left) {
      std::string found;
      for (const std::string& op : kLevels[level])
        if (Peek(op)) {
          found = op;
          break;
        }
      if (found.empty()) break;
      Take(found);
      auto node = std::make_unique<Node>();
      node->kind = Node::kBinary;
      node->op = found;
      node->a = std::move(left);
      node->b = Binary(level + 1);
      if (!node->b) return nullptr;
      left = std::move(node);
    }
    return left;
  }
  NodePtr Unary() {
    Skip();
    if (pos_ < s_.size() && s_[pos_] == '!' && !Peek("!=")) {
      ++pos_;
      auto node = std::make_unique<Node>();
      node->kind = Node::kNot;
      node->a = Unary();
      return node->a ? std::move(node) : nullptr;
    }
    if (Take("(")) {
      NodePtr inner = Expression();
      return inner && Take(")") ? std::move(inner) : nullptr;
    }
    if (Take("n")) {
      auto node = std::make_unique<Node>();
      node->kind = Node::kN;
      return node;
    }
    if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      auto node = std::make_unique<Node>();
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])) &&
             node->value < 100000000)
        node->value = node->value * 10 + static_cast<uint64_t>(s_[pos_++] - '0');
      return node;
    }
    return nullptr;
  }
  void Skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  bool Peek(const std::string& t) {
    Skip();
    return s_.compare(pos_, t.size(), t) == 0;
  }
  bool Take(const std::string& t) {
    if (!Peek(t)) return false;
    pos_ += t.size();
    return true;
  }

  const std::string& s_;
  size_t pos_ = 0;
  int depth_ = 0;
};

// The text after `key=` up to the next ';' (or the end).
std::optional<std::string> Field(const std::string& header, const std::string& key) {
  const size_t at = header.find(key + "=");
  if (at == std::string::npos) return std::nullopt;
  const size_t from = at + key.size() + 1;
  const size_t end = header.find(';', from);
  return header.substr(from, end == std::string::npos ? std::string::npos : end - from);
}
}  // namespace

PluralRule::PluralRule() = default;
PluralRule::~PluralRule() = default;
PluralRule::PluralRule(PluralRule&&) noexcept = default;
PluralRule& PluralRule::operator=(PluralRule&&) noexcept = default;

std::optional<PluralRule> PluralRule::Parse(const std::string& pluralForms) {
  const auto count = Field(pluralForms, "nplurals");
  const auto expression = Field(pluralForms, "plural");
  if (!count || !expression) return std::nullopt;
  int forms = 0;
  for (char c : *count) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (!std::isdigit(static_cast<unsigned char>(c)) || forms > 10) return std::nullopt;
    forms = forms * 10 + (c - '0');
  }
  if (forms < 1 || forms > 10) return std::nullopt;
  Reader reader(*expression);
  NodePtr root = reader.Expression();
  if (!root || !reader.AtEnd()) return std::nullopt;
  PluralRule rule;
  rule.forms_ = forms;
  rule.root_ = std::move(root);
  return rule;
}

int PluralRule::FormFor(uint64_t n) const {
  const uint64_t form = root_ ? root_->Eval(n) : (n != 1 ? 1 : 0);
  return form < static_cast<uint64_t>(forms_) ? static_cast<int>(form) : 0;
}
