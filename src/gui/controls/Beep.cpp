/*
 * Sounds the desktop's beep and counts each one, so tests can read how many sounded.
 */
#include "gui/controls/Beep.h"

#include <QApplication>

namespace bw::gui {

namespace {
int beeps = 0;
}

void Beep() {
    ++beeps;
    QApplication::beep();
}

int BeepCount() {
    return beeps;
}

} // namespace bw::gui
