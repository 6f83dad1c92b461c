#include "gui/shell/ReadMeCheckForm.h"

#include "gui/controls/DialogService.h"
#include "gui/controls/KeyboardReach.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bw::gui {

namespace {
// A list of a million rows (one blank at the end of every line of a huge section) would take
// the window minutes to fill; the first rows tell what to mend.
constexpr std::size_t kMaxRows = 10000;
} // namespace

TReadMeCheck::TReadMeCheck(std::function<CheckOutcome()> check, DialogService& dialogs, QWidget* parent)
    : QDialog(parent), check_(std::move(check)), dialogs_(dialogs) {
    setObjectName(QStringLiteral("ReadMeCheck"));
    setWindowTitle(QStringLiteral("ReadMeのチェック"));
    // A window of its own, not a dialog kept above the main window: the places it shows are
    // in the main window, which must be able to come in front of it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(600, 300);

    FindingList = new QTreeWidget(this);
    FindingList->setObjectName(QStringLiteral("FindingList"));
    FindingList->setColumnCount(3);
    FindingList->setHeaderLabels({QStringLiteral("場所"), QStringLiteral("内容"), QStringLiteral("コード")});
    FindingList->setRootIsDecorated(false);
    FindingList->setUniformRowHeights(true);
    FindingList->setColumnWidth(0, 130);
    // The message takes what a wider window gives; the code stays as wide as its text.
    FindingList->header()->setStretchLastSection(false);
    FindingList->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    FindingList->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    SelectCurrentRow(FindingList); // the finding Enter opens is the one marked

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    RecheckBtn = new QPushButton(QStringLiteral("再チェック(&R)"), this);
    RecheckBtn->setObjectName(QStringLiteral("RecheckBtn"));
    CloseBtn = new QPushButton(QStringLiteral("閉じる"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StatusLabel, 1);
    buttons->addWidget(RecheckBtn);
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FindingList, 1);
    layout->addLayout(buttons);

    connect(RecheckBtn, &QPushButton::clicked, this, &TReadMeCheck::RecheckBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(FindingList, &QTreeWidget::itemDoubleClicked, this, &TReadMeCheck::FindingListDblClick);
    FindingList->installEventFilter(this);
}

bool TReadMeCheck::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a finding shows its place as a double-click does; the list would pass the key
    // on to the window, whose default button checks again.
    if (watched == FindingList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && FindingList->currentItem()) {
            FindingListDblClick(FindingList->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QPoint TReadMeCheck::BesidePosition(const QSize& size, const QRect& owner, const QRect& screen) {
    constexpr int gap = 4;
    // Right of, left of, below and above the owner, each moved into the screen where it
    // does not fit; the first that covers least of the owner.
    const QPoint sides[] = {{owner.right() + gap, owner.top()},
                            {owner.left() - gap - size.width(), owner.top()},
                            {owner.left(), owner.bottom() + gap},
                            {owner.left(), owner.top() - gap - size.height()}};
    QPoint best;
    qint64 leastCovered = -1;
    for (const QPoint& side : sides) {
        const QPoint at(
            std::clamp(side.x(), screen.left(), std::max(screen.left(), screen.right() - size.width())),
            std::clamp(side.y(), screen.top(), std::max(screen.top(), screen.bottom() - size.height())));
        const QRect covered = QRect(at, size).intersected(owner);
        const qint64 area = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (leastCovered < 0 || area < leastCovered) {
            best = at;
            leastCovered = area;
        }
    }
    return best;
}

void TReadMeCheck::PlaceBeside(const QWidget* owner) {
    const QScreen* screen = owner->screen();
    if (!screen) return;
    // The frame is not known before the window is shown: allow for a title bar and borders.
    const QSize framed = size() + QSize(8, 32);
    move(BesidePosition(framed, owner->frameGeometry(), screen->availableGeometry()));
}

void TReadMeCheck::RecheckBtnClick() {
    CheckOutcome outcome;
    if (!RunReportingOutOfMemory(dialogs_, this, [&] { outcome = check_(); })) return;
    findings_ = outcome.findings;
    FindingList->clear();
    const std::size_t rows = std::min(findings_.size(), kMaxRows);
    for (std::size_t i = 0; i < rows; ++i) {
        const CheckFinding& f = findings_[i];
        auto* item = new QTreeWidgetItem(
            FindingList, {FromCp932(PlaceCaption(f.where)), FromCp932(f.message),
                          QLatin1String(CheckCodeName(f.code).data(),
                                        static_cast<qsizetype>(CheckCodeName(f.code).size()))});
        item->setToolTip(1, item->text(1));
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    }
    if (!outcome.refresh.ok()) {
        StatusLabel->setText(QStringLiteral("レイアウトを読み込めないため、チェックできませんでした"));
        ShowError(dialogs_, this, outcome.refresh.message());
    } else if (findings_.empty()) {
        StatusLabel->setText(QStringLiteral("指摘はありません"));
    } else if (rows < findings_.size()) {
        StatusLabel->setText(QStringLiteral("指摘が %1 件あります（最初の %2 件を表示）")
                                 .arg(static_cast<qulonglong>(findings_.size()))
                                 .arg(static_cast<qulonglong>(rows)));
    } else {
        StatusLabel->setText(QStringLiteral("指摘が %1 件あります（ダブルクリックでその場所を表示）")
                                 .arg(static_cast<qulonglong>(findings_.size())));
    }
}

void TReadMeCheck::FindingListDblClick(QTreeWidgetItem* item) {
    const auto i = static_cast<std::size_t>(item->data(0, Qt::UserRole).toULongLong());
    if (i < findings_.size()) emit placeChosen(findings_[i].where);
}

} // namespace bw::gui
