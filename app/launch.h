// The game's launch as every host starts it: install() makes the host's launch hook set up the
// GL renderer and then start the game, on the first renderer initialisation. Hosts (the JNI
// glue, the desktop runner) call install() once before their first surface.
// Depends on the host driver and the GL renderer.
#pragma once

namespace app {

void installLaunch();

// What the launch hook runs once the renderer is set up: the game's own start. Until the game
// is there, nothing, and the director shows an empty screen.
void launchGame();

}  // namespace app
