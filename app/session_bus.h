// The desktop session's message bus, which SDL asks for a screensaver inhibitor and input methods.
#pragma once

namespace SessionBus {

// When no session bus is named ($DBUS_SESSION_BUS_ADDRESS) or found ($XDG_RUNTIME_DIR/bus), names
// one that refuses at once, so libdbus does not fork a helper to start a bus: forked from a process
// whose threads are running, that helper can hang before it starts, and the game with it. Returns
// whether it named one. Call it before SDL starts; a bus of the player's own is left alone.
bool RefuseAutolaunch();

}  // namespace SessionBus
