#pragma once
// Keeps characters that CP932 cannot encode out of the program's fields: whatever is typed,
// pasted, dropped or committed by an input method is refused whole when it holds such a
// character, and the field keeps its text. Private code points U+F700 + byte (how an
// undecodable byte of a loaded file is shown) pass, so those bytes survive editing.
//
// Single-line fields (line edits and editable combo boxes) also stay one line: CR and LF are
// removed from whatever arrives, as web forms do, and text bringing any other control
// character but tab is refused. A value that was loaded keeps its control characters. Each
// has a byte limit, 2047 (what an INI value keeps) unless the field's own is smaller: text
// that would go beyond it is refused whole, never cut.
//
// Multi-line editors refuse text bringing a control character but tab, CR and LF, however it
// arrives (a NUL would end the section when its file is read again).

#include "text/ini.h"

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QMimeData;

namespace bw::gui {

class Cp932InputGuard;

/// A multi-line editor whose pastes (keys and context menu) and drops pass its guard through
/// the editor's own hooks for inserted data.
class TGuardedTextEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TGuardedTextEdit(QWidget* parent = nullptr);

  protected:
    void insertFromMimeData(const QMimeData* source) override;

  private:
    friend class Cp932InputGuard;
    QPointer<Cp932InputGuard> guard_;
};

class Cp932InputGuard : public QObject {
    Q_OBJECT
  public:
    explicit Cp932InputGuard(QObject* parent = nullptr);

    /// The byte limit of a single-line field that has none of its own.
    static constexpr int kSingleLineMaxBytes = static_cast<int>(kIniValueMaxBytes);

    /// Guards a single-line edit and keeps its CP932 text to maxBytes bytes.
    void attach(QLineEdit* edit, int maxBytes = kSingleLineMaxBytes);
    /// Guards the edit field of an editable combo box (call after setEditable(true)).
    void attach(QComboBox* combo, int maxBytes = kSingleLineMaxBytes);
    /// Guards a multi-line editor: typed keys, paste (keys and context menu), drops and
    /// input-method commits.
    void attach(TGuardedTextEdit* edit);

    /// Beeps and reports when text holds a control character a multi-line editor refuses
    /// (FirstRefusedControl) or a character CP932 cannot encode; true then.
    bool refuseIfBad(const QString& text);

    /// The first character of text that CP932 cannot encode; empty when there is none.
    static QString FirstUnencodable(const QString& text);

    /// The status-bar text shown for a refused character.
    static QString RefusalMessage(const QString& character);
    /// The status-bar text shown for input that would make a field longer than maxBytes.
    static QString TooLongMessage(int maxBytes);

    /// The first control character of text that a field refuses (anything below U+0020 but
    /// tab, CR and LF, and U+007F, NUL included); nullopt when there is none.
    static std::optional<QChar> FirstRefusedControl(const QString& text);

    /// The status-bar text shown for a refused control character.
    static QString ControlRefusalMessage(QChar character);

  signals:
    /// A character was refused (the guard has already beeped).
    void refused(const QString& character);
    /// A control character was refused (the guard has already beeped).
    void controlRefused(QChar character);
    /// Typed or pasted text would have made a field longer than maxBytes (after the beep).
    void tooLong(int maxBytes);

  public:
    void report(const QString& character);
    void reportControl(QChar character);
    void reportTooLong(int maxBytes);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace bw::gui
