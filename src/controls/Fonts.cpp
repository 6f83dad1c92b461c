/*
 * Sets up the Qt fonts of the GUI: IPA fonts stand in for the Japanese and FixedSys family names,
 * a fixed-pitch font and a 12-pixel window font are built, and tab stops are set eight space
 * widths apart.
 */
#include "controls/Fonts.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>

namespace bw::gui {

void InstallFontSubstitutions() {
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("FixedSys"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
}

QFont FixedPitchFont(int pixelSize) {
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    // An odd size is rounded up to the next even one: 13 becomes 14, while 12 stays 12.
    font.setPixelSize(pixelSize + (pixelSize % 2));
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    font.setKerning(false);
    return font;
}

qreal EightColumnTabDistance(const QFont& font) {
    return 8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
}

void SetTabStopsEvery8Columns(QPlainTextEdit* edit) {
    edit->setTabStopDistance(EightColumnTabDistance(edit->font()));
}

QFont WindowFont() {
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    return font;
}

} // namespace bw::gui
