// How a Java host drives the native game library (libglimora.so). Call rendererInit and frame
// from the renderer's thread, and pause and resume there too (GLSurfaceView.queueEvent);
// touches and keys may come from any thread. Coordinates are surface pixels, origin top left.
package glimora.host;

public final class NativeBridge {
    private NativeBridge() {}

    static {
        System.loadLibrary("glimora");
    }

    // Each time the GL surface is created: the first call launches the game, a later one
    // restores its GL resources after the context was lost. The first call also says where the
    // game keeps the player's files (Context.getFilesDir()) and where its assets are: the
    // package (Context.getPackageCodePath(), the pack under "assets/") or a folder. Null keeps
    // the library's own setting; later calls' folders are ignored.
    public static native void rendererInit(int width, int height, String filesFolder, String assetLocation);

    public static void rendererInit(int width, int height) {
        rendererInit(width, height, null, null);
    }

    // One frame; false once the game has quit (the host then finishes).
    public static native boolean frame();

    // One entry per pointer: ids[i] at (xs[i], ys[i]).
    public static native void touchesBegan(int[] ids, float[] xs, float[] ys);

    public static native void touchesMoved(int[] ids, float[] xs, float[] ys);

    public static native void touchesEnded(int[] ids, float[] xs, float[] ys);

    public static native void touchesCancelled(int[] ids, float[] xs, float[] ys);

    public static native void backKey();

    public static native void menuKey();

    // The app goes to the background and comes back.
    public static native void pause();

    public static native void resume();
}
