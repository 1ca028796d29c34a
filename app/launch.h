// The game's launch as every host starts it: the first renderer initialisation sets up the GL
// renderer and launches GameApp; pause and resume reach its background and foreground hooks.
// A host that draws (the desktop runner) calls installLaunch() once before its first surface; a
// Java host gets the same when it loads the library. Depends on GameApp and the GL renderer.
#pragma once

namespace app {

// Plugs the game into the host's driving entries; the GL renderer is installed at launch.
void installLaunch();
// Shows scene `number` through the router, as a scene's button does (its 0.5 s fade included).
void gotoScene(int number);

}  // namespace app
