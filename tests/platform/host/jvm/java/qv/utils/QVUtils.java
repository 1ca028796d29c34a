// The test's host bridge: the three static methods the library calls, answering as a phone's
// Java layer would, and the native answer entry.
package qv.utils;

import java.util.ArrayList;
import java.util.List;

public final class QVUtils {
    private QVUtils() {}

    public static final List<String> calls = new ArrayList<>();
    public static volatile Thread lastCaller;

    public static final int kThrowingAction = 99;
    public static final int kNullAction = 98;
    public static final int kAnswerAtOnceAction = 3;
    public static final int kAnswerFromWorkerAction = 30;

    private static synchronized void note(String call) {
        calls.add(call);
        lastCaller = Thread.currentThread();
    }

    public static synchronized List<String> takeCalls() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    public static void cpp_actionvoid(int action, String text) {
        note("void " + action + " " + text);
        if (action == kThrowingAction) throw new IllegalStateException("host refused " + action);
    }

    public static void cpp_actionvoid_callback(int action, int tag, String text) {
        note("tagged " + action + " " + tag + " " + text);
        if (action == kThrowingAction) throw new IllegalArgumentException("no dialog");
        if (action == kAnswerAtOnceAction) cppcallback(tag, "Y " + text, action);
        if (action == kAnswerFromWorkerAction) {
            Thread worker = new Thread(() -> cppcallback(tag, "from worker", action));
            worker.start();
            try {
                worker.join();
            } catch (InterruptedException e) {
                throw new RuntimeException(e);
            }
        }
    }

    public static String cpp_action_retstring(int action, String text) {
        note("text " + action + " " + text);
        if (action == kThrowingAction) throw new UnsupportedOperationException("no such query");
        if (action == kNullAction) return null;
        if (action == 33) return "Pixel 7";
        return "echo " + text;
    }

    public static native void cppcallback(int first, String text, int action);
}
