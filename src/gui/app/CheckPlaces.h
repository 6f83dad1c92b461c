#pragma once
// Showing the place a finding of the ReadMe check points at: the page, the field's control,
// or the line of a section editor or of the preview.

#include "composer/readme_check.h"

namespace bw::gui {

class TMAIN;

/// Shows where in window: a field's control gets the focus with its text selected; a line is
/// selected and scrolled into view (the preview is refreshed first, as showing its page does).
void ShowCheckPlace(TMAIN& window, const CheckPlace& where);

} // namespace bw::gui
