#include "gui/controls/Fonts.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>

namespace bw::gui {

namespace {
// The program's own fonts name the IPA families at once. Asked for a family fontconfig does not
// know, Qt first asks it for fallback fonts, once for every script and style it lays out
// (FcFontSort, about a seventh of the start-up), and only then tries the substitute.
QString FixedPitchFamily() {
    return QStringLiteral("IPAGothic");
}
QString WindowFamily() {
    return QStringLiteral("IPAPGothic");
}
} // namespace

void InstallFontSubstitutions() {
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), FixedPitchFamily());
    QFont::insertSubstitution(QStringLiteral("FixedSys"), FixedPitchFamily());
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), WindowFamily());
}

QFont FixedPitchFont(int pixelSize) {
    QFont font(FixedPitchFamily());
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
    QFont font(WindowFamily());
    font.setPixelSize(12);
    return font;
}

} // namespace bw::gui
