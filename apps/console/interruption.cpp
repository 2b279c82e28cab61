#include "console/interruption.h"

#include <csignal>

namespace tolmark {

namespace {

volatile std::sig_atomic_t ctrl_c_typed = 0;

// Only what is safe in a signal handler: one store.
extern "C" void note_ctrl_c(int) {
    ctrl_c_typed = 1;
}

}  // namespace

bool CtrlCInterruption::requested() {
    return ctrl_c_typed != 0;
}

CtrlCInterruption::Catching::Catching() {
    ctrl_c_typed = 0;
    if (sigaction(SIGINT, nullptr, &previous_) != 0 || previous_.sa_handler == SIG_IGN)
        return;
    struct sigaction catch_once {};
    catch_once.sa_handler = note_ctrl_c;
    sigemptyset(&catch_once.sa_mask);
    // The default comes back on entry to the handler: a second Ctrl-C ends the run.
    catch_once.sa_flags = SA_RESETHAND;
    installed_ = sigaction(SIGINT, &catch_once, nullptr) == 0;
}

CtrlCInterruption::Catching::~Catching() {
    if (installed_)
        sigaction(SIGINT, &previous_, nullptr);
}

}  // namespace tolmark
