/*
 * Builds a modal table of the pending writes and gives the user's answer as the dialog's accept or
 * reject result. The constructor fills the setting, command and note columns once, then has
 * FillValues write the device and new value columns, masked at first. The check box, made only
 * when some row is secret, runs FillValues again on each toggle. That happens after the
 * constructor has returned, so FillValues reads m_review, the dialog's own copy. Table row r
 * stands for m_review.rows[r], so the table must not be sorted or have rows removed.
 */
#include "qt/ReviewDialog.h"

#include <QCheckBox>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Converts by length, so an embedded null byte does not cut the text short.
QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The values index both the table's columns and review.headings, so the headings must come in this
// order; kColumns stays last as the count.
enum Column { SETTING, DEVICE, NEW, COMMAND, NOTE, kColumns };

}  // namespace

ReviewDialog::ReviewDialog(QWidget* owner, const WriteReview& review)
    : QDialog(owner), m_review(review), m_table(new QTableWidget(static_cast<int>(review.rows.size()), kColumns, this)),
      m_send(new QPushButton(Utf8(review.send), this)), m_cancel(new QPushButton(Utf8(review.cancel), this))
{
    setWindowTitle(Utf8(review.caption));
    setModal(true);
    auto* text = new QLabel(Utf8(review.text).remove(QLatin1Char('\r')), this);
    text->setWordWrap(true);
    // Left to itself, QLabel guesses the format and would render text that looks like HTML as
    // markup.
    text->setTextFormat(Qt::PlainText);

    QStringList headings;
    // Missing headings become empty strings: with three given, COMMAND and NOTE have blank heads.
    for (int c = 0; c < kColumns; ++c)
        headings << (static_cast<std::size_t>(c) < review.headings.size() ? Utf8(review.headings[c]) : QString());
    m_table->setHorizontalHeaderLabels(headings);
    m_table->verticalHeader()->setVisible(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const ReviewRow& row = review.rows[static_cast<std::size_t>(r)];
        // DEVICE and NEW are left to FillValues, which knows about masking. The tool tip carries
        // the whole text because long cells are elided, not wrapped.
        for (int c : {SETTING, COMMAND, NOTE}) {
            const std::string& cell = c == SETTING ? row.setting : c == COMMAND ? row.command : row.note;
            auto* item = new QTableWidgetItem(Utf8(cell));
            item->setToolTip(Utf8(cell));
            m_table->setItem(r, c, item);
        }
        // An extra write reads apart from the settings the user changed.
        if (!row.note.empty()) {
            for (int c = 0; c < kColumns; ++c) {
                // The DEVICE and NEW cells do not exist yet. Empty items are made here to hold the
                // italic font; FillValues later finds them and changes only text and tool tip, so
                // the font stays.
                if (!m_table->item(r, c)) m_table->setItem(r, c, new QTableWidgetItem);
                QFont font = m_table->item(r, c)->font();
                font.setItalic(true);
                m_table->item(r, c)->setFont(font);
            }
        }
    }
    const bool anySecret =
        std::any_of(review.rows.begin(), review.rows.end(), [](const ReviewRow& row) { return row.secret; });
    // Comes before the columns are sized, so that the values count towards the widths. Secrets are
    // measured in masked form, and showing them does not resize the columns.
    FillValues(false);
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QHBoxLayout;
    // Without a secret row m_showSecrets stays null, and so does what ShowSecrets() returns.
    if (anySecret) {
        m_showSecrets = new QCheckBox(Utf8(review.showSecrets), this);
        connect(m_showSecrets, &QCheckBox::toggled, this, [this](bool shown) { FillValues(shown); });
        buttons->addWidget(m_showSecrets);
    }
    buttons->addStretch(1);
    buttons->addWidget(m_send);
    buttons->addWidget(m_cancel);
    m_send->setDefault(true);
    connect(m_send, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);

    // As wide as the columns and as tall as the rows, within most of the screen.
    int width = m_table->verticalScrollBar()->sizeHint().width() + 2 * m_table->frameWidth();
    // Uses the widths set by resizeColumnsToContents above.
    for (int c = 0; c < kColumns; ++c) width += m_table->columnWidth(c);
    int height = m_table->horizontalHeader()->sizeHint().height() + 2 * m_table->frameWidth();
    for (int r = 0; r < m_table->rowCount(); ++r) height += m_table->rowHeight(r);
    const QMargins margins = layout->contentsMargins();
    QSize size(std::max(width, 480) + margins.left() + margins.right(),
               height + text->sizeHint().height() + m_send->sizeHint().height() + margins.top() + margins.bottom() +
                   3 * layout->spacing());
    // With 1920 by 1040 available, the limit is 1728 by 936; a table that no longer fits scrolls.
    // Without an owner the primary screen counts.
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

void ReviewDialog::FillValues(bool secretsShown)
{
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const ReviewRow& row = m_review.rows[static_cast<std::size_t>(r)];
        const bool masked = row.secret && !secretsShown;
        for (int c : {DEVICE, NEW}) {
            const QString value = masked ? Utf8(m_review.masked) : Utf8(c == DEVICE ? row.deviceValue : row.newValue);
            // Rows with a note already have an item from the constructor; for the others the first
            // call makes it and later calls reuse it.
            QTableWidgetItem* item = m_table->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                m_table->setItem(r, c, item);
            }
            item->setText(value);
            // The tool tip gets the masked text as well, otherwise hovering would reveal the
            // secret.
            item->setToolTip(value);
        }
    }
}
