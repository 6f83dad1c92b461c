#include "gui/controls/Cp932InputGuard.h"

#include "gui/controls/Beep.h"
#include "text/cp932.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace bw::gui {

namespace {

// What an edit put between the unchanged start and end of before: the text that was typed,
// pasted, dropped or committed (for a deletion, nothing).
QStringView InsertedText(const QString& before, const QString& after) {
    qsizetype start = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (start < shorter && before[start] == after[start])
        ++start;
    qsizetype end = 0;
    while (end < shorter - start && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return QStringView(after).mid(start, after.size() - start - end);
}

class SingleLineValidator : public QValidator {
  public:
    SingleLineValidator(Cp932InputGuard* guard, QLineEdit* edit, int maxBytes, QObject* parent)
        : QValidator(parent), guard_(guard), edit_(edit), maxBytes_(maxBytes), accepted_(edit->text()) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
    }

    State validate(QString& input, int& pos) const override {
        // The line edit takes the mended text when the result is not Invalid.
        // In one pass: a long paste may hold a great many line breaks.
        const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
        pos -= std::count_if(input.cbegin(), input.cbegin() + std::clamp<qsizetype>(pos, 0, input.size()),
                             isBreak);
        input.removeIf(isBreak);
        // Only an edit can be undone; text set by the program (a loaded value) cannot, and
        // keeps its control characters.
        if (edit_ && edit_->isUndoAvailable()) {
            if (const std::optional<QChar> c =
                    Cp932InputGuard::FirstRefusedControl(InsertedText(accepted_, input).toString())) {
                if (guard_) guard_->reportControl(*c);
                return Invalid;
            }
        }
        const EncodeResult r = DisplayUtf8ToCp932(input.toStdString());
        if (!r.ok) {
            if (guard_) guard_->report(QString::fromStdString(r.badCharacter));
            return Invalid;
        }
        // Refused like a character CP932 cannot hold: silence would look like a lost paste.
        // A longer value set by the program may still be shortened.
        if (const std::size_t limit = static_cast<std::size_t>(std::max(maxBytes_, 0));
            r.bytes.size() > limit &&
            r.bytes.size() >= DisplayUtf8ToCp932(accepted_.toStdString()).bytes.size()) {
            if (guard_) guard_->reportTooLong(maxBytes_);
            return Invalid;
        }
        return Acceptable;
    }

  private:
    QPointer<Cp932InputGuard> guard_;
    QPointer<QLineEdit> edit_;
    int maxBytes_;
    QString accepted_; // the field's text before the edit being validated
};

} // namespace

Cp932InputGuard::Cp932InputGuard(QObject* parent) : QObject(parent) {}

QString Cp932InputGuard::FirstUnencodable(const QString& text) {
    const EncodeResult r = DisplayUtf8ToCp932(text.toStdString());
    return r.ok ? QString() : QString::fromStdString(r.badCharacter);
}

QString Cp932InputGuard::RefusalMessage(const QString& character) {
    return QStringLiteral("「%1」はShift_JISで保存できない文字のため入力できません").arg(character);
}

std::optional<QChar> Cp932InputGuard::FirstRefusedControl(const QString& text) {
    for (const QChar c : text)
        if ((c < u' ' && c != u'\t' && c != u'\r' && c != u'\n') || c == u'\x7F') return c;
    return std::nullopt;
}

QString Cp932InputGuard::ControlRefusalMessage(QChar character) {
    const QString code = QString::number(character.unicode(), 16).toUpper().rightJustified(2, u'0');
    return QStringLiteral("制御文字（0x%1）は入力できません").arg(code);
}

QString Cp932InputGuard::TooLongMessage(int maxBytes) {
    return QStringLiteral("この欄には%1バイトまでしか入力できません").arg(maxBytes);
}

void Cp932InputGuard::reportTooLong(int maxBytes) {
    Beep();
    emit tooLong(maxBytes);
}

void Cp932InputGuard::report(const QString& character) {
    Beep();
    emit refused(character);
}

void Cp932InputGuard::reportControl(QChar character) {
    Beep();
    emit controlRefused(character);
}

// The line edit's own limit (32767 characters) would cut a long paste before the validator
// sees it; the byte limit decides instead.
void Cp932InputGuard::attach(QLineEdit* edit, int maxBytes) {
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new SingleLineValidator(this, edit, maxBytes, edit));
}

void Cp932InputGuard::attach(QComboBox* combo, int maxBytes) {
    combo->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    combo->setValidator(new SingleLineValidator(this, combo->lineEdit(), maxBytes, combo));
}

TGuardedTextEdit::TGuardedTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

// canInsertFromMimeData stays as it is: refusing there would only grey out "貼り付け" without
// the beep and the status-bar message that tell the user why nothing arrived.
void TGuardedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (guard_ && source->hasText() && guard_->refuseIfBad(source->text())) return;
    QPlainTextEdit::insertFromMimeData(source);
}

void Cp932InputGuard::attach(TGuardedTextEdit* edit) {
    edit->guard_ = this;
    edit->installEventFilter(this);
    edit->viewport()->installEventFilter(this);
}

bool Cp932InputGuard::refuseIfBad(const QString& text) {
    if (const std::optional<QChar> c = FirstRefusedControl(text)) {
        reportControl(*c);
        return true;
    }
    const QString bad = FirstUnencodable(text);
    if (bad.isEmpty()) return false;
    report(bad);
    return true;
}

bool Cp932InputGuard::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QPlainTextEdit*>(watched);
    if (!edit) {
        edit = qobject_cast<QPlainTextEdit*>(watched->parent());
        if (edit && edit->viewport() != watched) edit = nullptr;
    }
    if (!edit || edit->isReadOnly()) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A paste key reaches insertFromMimeData, which the editor guards. A key whose text
        // starts with a control character (Ctrl+A, Backspace, Enter, Esc) is a command the
        // editor carries out, never text it inserts.
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (key->matches(QKeySequence::Paste) || text.isEmpty() || text[0] < u' ' || text[0] == u'\x7F')
            return false;
        return refuseIfBad(text);
    }
    case QEvent::InputMethod: {
        auto* im = static_cast<QInputMethodEvent*>(event);
        if (!refuseIfBad(im->commitString())) return false;
        QInputMethodEvent clear; // drops the pending composition as well
        QApplication::sendEvent(edit, &clear);
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasText() && refuseIfBad(drop->mimeData()->text())) {
            drop->ignore();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace bw::gui
