#pragma once
// The program's fonts: the IPA fonts, which fontconfig picks by family only, standing in for
// the Windows fonts the layouts were made with. The program's own fonts name the IPA families;
// substitutions map the Windows names to them for any window that asks by those names.

#include <QFont>

class QPlainTextEdit;

namespace bw::gui {

/// Maps "ＭＳ ゴシック" and "FixedSys" to IPAGothic and "ＭＳ Ｐゴシック" to IPAPGothic.
void InstallFontSubstitutions();

/// The fixed-pitch font of the preview and the editors. IPAGothic is exactly two half-width
/// columns per full-width character only at even pixel sizes, so odd sizes are rounded up.
QFont FixedPitchFont(int pixelSize);

/// The distance of tab stops every 8 columns of a fixed-pitch font, as the written ReadMe is
/// read in a text viewer (Qt's default stops are 80 pixels apart).
qreal EightColumnTabDistance(const QFont& font);
/// Gives a fixed-pitch text a tab stop every 8 columns of its font.
void SetTabStopsEvery8Columns(QPlainTextEdit* edit);

/// The window font: "ＭＳ Ｐゴシック" 12 pixels.
QFont WindowFont();

} // namespace bw::gui
