// Ctrl-C while a statement computes. The first one asks the computation to stop, through the
// Interruption that the engine polls; a second one before it has stopped ends the program, as
// Ctrl-C always did. While input is awaited SIGINT keeps its disposition, so the line editor
// and a plain read behave as they always did.
#pragma once

#include <signal.h>

#include "tolmark/deadline.h"

namespace tolmark {

class CtrlCInterruption final : public Interruption {
  public:
    // Whether Ctrl-C came since the current catching began. Only a flag is read: the engine
    // asks every few microseconds.
    bool requested() override;

    // For as long as one lives, the first SIGINT only sets the flag, and the handler gives the
    // signal back its default action at once. A run that started with SIGINT ignored (in the
    // background, under nohup) keeps it ignored. Not nested.
    class Catching {
      public:
        Catching();
        ~Catching();
        Catching(const Catching&) = delete;
        Catching& operator=(const Catching&) = delete;

      private:
        struct sigaction previous_ {};
        bool installed_ = false;
    };
};

}  // namespace tolmark
