#pragma once
// What the program does before its window is created: the application's name, Qt's Japanese
// translation and the font mapping. Shared by the program and its start-up benchmark.

class QIcon;
class QTranslator;

namespace bw::gui {

/// Call after the QApplication exists; translator must live as long as the application.
void PrepareApplication(QTranslator& translator);

/// The program's icon. Its image is decoded when first drawn, not when the icon is made:
/// decoding the 256-pixel image (twice) was a sixth of the start-up's instructions. The main
/// window makes it the application's icon after its first paint.
QIcon ProgramIcon();

} // namespace bw::gui
