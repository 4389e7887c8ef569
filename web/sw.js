// The service worker: keeps one complete build of the site for a start with no network. The
// build writes BUILD and FILES (every file of the site with its SHA-256) above this text. A new
// build is cached whole, each file checked against its digest, before it replaces the old one,
// so a half-finished or mixed download is never served. A new build waits until a page that has
// finished loading lets it take over (page.js), so no page loads files of two builds.
"use strict";
const CACHE = "fruitspin-" + BUILD;
// The host's own file: always asked for first, the kept copy only when there is no network.
const HOST_FILES = new Set(["settings.json"]);

async function digest(buffer) {
  const hash = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(hash, (b) => b.toString(16).padStart(2, "0")).join("");
}

// Fetches every file of this build and keeps it only when all of them match their digests.
async function cacheBuild() {
  const staged = [];
  for (const [name, sha] of Object.entries(FILES)) {
    const response = await fetch(name, {cache: "no-cache"});
    if (!response.ok) throw new Error(`${name}: HTTP status ${response.status}`);
    const body = await response.clone().arrayBuffer();
    if ((await digest(body)) !== sha) throw new Error(`${name} is not the file of build ${BUILD}`);
    staged.push([name, response]);
  }
  const cache = await caches.open(CACHE);
  await Promise.all(staged.map(([name, response]) => cache.put(name, response)));
}

self.addEventListener("install", (event) => {
  event.waitUntil(cacheBuild());
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("fruitspin-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !url.pathname.startsWith(new URL(self.registration.scope).pathname)) return;
  let name = url.pathname.slice(new URL(self.registration.scope).pathname.length);
  if (name === "" || request.mode === "navigate") name = "index.html";
  if (HOST_FILES.has(name)) {
    event.respondWith(fetch(request).then(
      (response) => {
        if (response.ok) caches.open(CACHE).then((cache) => cache.put(name, response.clone()));
        // Absent is the usual case: told as "nothing here" rather than as an error in the page.
        if (response.status === 404) return new Response(null, {status: 204});
        return response;
      },
      async () => (await caches.match(name, {cacheName: CACHE})) || new Response(null, {status: 204})));
    return;
  }
  if (!(name in FILES)) return;
  event.respondWith((async () => (await caches.match(name, {cacheName: CACHE})) || fetch(request))());
});
