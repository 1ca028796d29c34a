// Drives libglimora.so from a real Java virtual machine: the loader's version, requests of the
// three shapes into the host bridge, answers back, missing methods, Java exceptions, null texts,
// threads the machine never saw, and the driving entries. Exits 1 on the first failed check.
package glimora.test;

import glimora.host.NativeBridge;
import java.util.List;
import qv.utils.QVUtils;

public final class JvmHostTest {
    private static int checks = 0;

    private static void check(boolean ok, String what) {
        ++checks;
        if (!ok) {
            System.err.println("FAILED: " + what);
            System.exit(1);
        }
    }

    private static void expect(Object actual, Object expected, String what) {
        check(expected.equals(actual), what + ": expected <" + expected + "> got <" + actual + ">");
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("glimora");
        System.loadLibrary("glimora_jvmprobe");
        Probe.install();

        // Loading: the version, the kept virtual machine, the Java bridge as the host.
        expect(Probe.libraryOnLoadVersion(), 0x10004, "JNI_OnLoad version");
        check(Probe.keepsTheVirtualMachine(), "virtual machine kept and the JNI host installed");

        // Requests arrive with the exact text, whatever its characters.
        String text = "Glimora|caf\u00e9 \u56fe\u7247 \ud83d\ude00|a,b";
        Probe.requestVoid(1, text);
        Probe.requestTagged(45, 7, "");
        expect(Probe.requestText(33, ""), "Pixel 7", "text request answer");
        expect(Probe.requestText(5, text), "echo " + text, "text round trip");
        expect(QVUtils.takeCalls(),
               List.of("void 1 " + text, "tagged 45 7 ", "text 33 ", "text 5 " + text), "requests as received");

        // A Java answer reaches native code, at once on the rendering thread ...
        Probe.requestTagged(QVUtils.kAnswerAtOnceAction, 106, "Leave?|Sure?");
        expect(Probe.takeAnswers(), "106|Y Leave?|Sure?|3\n", "answer from inside the request");
        QVUtils.cppcallback(15, null, 0);  // a null text reads as ""
        QVUtils.cppcallback(0, "ready,\ud83d\ude00", 56);
        expect(Probe.takeAnswers(), "15||0\n0|ready,\ud83d\ude00|56\n", "unprompted answers");
        // ... and at the next frame when it comes from another thread.
        NativeBridge.rendererInit(768, 1024);
        Probe.requestTagged(QVUtils.kAnswerFromWorkerAction, 112, "shot.jpg|1|1|0|1|0|");
        expect(Probe.takeAnswers(), "", "worker answer waits for a frame");
        check(NativeBridge.frame(), "frame runs");
        expect(Probe.takeAnswers(), "112|from worker|30\n", "worker answer after a frame");

        // Missing class or method: harmless, nothing thrown into Java, logged.
        Probe.takeLog();
        check(!Probe.findStatic("qv/utils/QVUtils", "cpp_missing"), "missing method not found");
        check(!Probe.findStatic("qv/utils/Missing", "cpp_actionvoid"), "missing class not found");
        check(Probe.findStatic("qv/utils/QVUtils", "cpp_actionvoid"), "present method found");
        expect(Probe.requestAllShapesOn("glimora/test/Probe"), "", "host without the methods");
        expect(Probe.requestAllShapesOn("qv/utils/Missing"), "", "host class missing");
        String log = Probe.takeLog();
        check(log.contains("NoSuchMethodError") && log.contains("NoClassDefFoundError"), "lookups logged: " + log);
        QVUtils.takeCalls();

        // Java exceptions are cleared and logged; the next request works.
        Probe.requestVoid(QVUtils.kThrowingAction, "x");
        Probe.requestTagged(QVUtils.kThrowingAction, 1, "y");
        expect(Probe.requestText(QVUtils.kThrowingAction, "z"), "", "thrown text request");
        log = Probe.takeLog();
        check(log.contains("IllegalStateException: host refused 99") && log.contains("IllegalArgumentException")
                  && log.contains("UnsupportedOperationException"), "exceptions logged: " + log);
        expect(Probe.requestText(33, ""), "Pixel 7", "request after exceptions");

        // A null returned text reads as "".
        expect(Probe.requestText(QVUtils.kNullAction, ""), "", "null result");
        QVUtils.takeCalls();

        // Local references are released after every call (-Xcheck:jni reports a pile-up).
        Probe.requestManyTimes(300);
        expect(QVUtils.takeCalls().size(), 900, "many requests");

        // A thread the machine never saw is attached for the call and detached when it ends.
        Thread main = Thread.currentThread();
        Probe.requestVoidFromNativeThread(2, "to|subject||");
        expect(QVUtils.takeCalls(), List.of("void 2 to|subject||", "void 2 to|subject||"), "native thread requests");
        Thread attached = QVUtils.lastCaller;
        check(attached != null && attached != main, "called from the native thread");
        check(!attached.isAlive(), "native thread detached at its end");

        // Driving entries: launched once, frames tick, a touch arrives, a lost context restores.
        expect(Probe.launches(), 1, "launched by the first surface");
        int ticks = Probe.ticks();
        for (int i = 0; i < 3; ++i) check(NativeBridge.frame(), "frame " + i);
        expect(Probe.ticks(), ticks + 3, "each frame ticks");
        NativeBridge.touchesBegan(new int[] {4}, new float[] {100}, new float[] {24});
        NativeBridge.touchesMoved(new int[] {4}, new float[] {120}, new float[] {24});
        NativeBridge.touchesEnded(new int[] {4}, new float[] {120}, new float[] {24});
        NativeBridge.touchesBegan(null, null, null);
        NativeBridge.touchesBegan(new int[] {1, 2}, new float[] {1}, new float[] {1});  // short arrays
        expect(Probe.takeTouches(), "began 4 100,1000\nmoved 4 120,1000\nended 4 120,1000\n", "touches");
        NativeBridge.pause();
        NativeBridge.frame();
        expect(Probe.ticks(), ticks + 3, "no ticks while paused");
        NativeBridge.resume();
        NativeBridge.frame();
        expect(Probe.ticks(), ticks + 4, "ticks again after resume");
        NativeBridge.rendererInit(768, 1024);
        expect(Probe.launches(), 1, "no second launch");
        expect(Probe.restores(), 1, "restored after a lost context");
        NativeBridge.backKey();
        NativeBridge.menuKey();

        Probe.finish();
        System.out.println("JVM host test: " + checks + " checks passed");
    }
}
