#include "workspace/note_editor.h"

#include "core/client_state.h"
#include "core/qt_dates.h"
#include "core/session.h"
#include "service/date_time.h"
#include "service/field_limits.h"
#include "service/gb_qstring.h"
#include "service/http_client.h"
#include "widgets/message_box.h"
#include "workspace/note_post.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>
#include <QVBoxLayout>

namespace kx {

namespace {

QPointer<TFrmNoteAdd>& Instance()
{
    static QPointer<TFrmNoteAdd> dialog;
    return dialog;
}

constexpr int kStockNote = 5;

} // namespace

TFrmNoteAdd::TFrmNoteAdd(ClientSession& session, QWidget* owner)
    : QDialog(owner,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("FrmNoteAdd"));
    setWindowTitle(QStringLiteral("信息添加"));
    setModal(true);
    BuildControls();
}

TFrmNoteAdd::~TFrmNoteAdd() = default;

void TFrmNoteAdd::BuildControls()
{
    // Top panel: title, date, hour and minute.
    m_Edit5 = new QLineEdit(this);
    m_Edit5->setObjectName(QStringLiteral("Edit5"));
    m_Edit5->setStyleSheet(QStringLiteral("color: red;"));
    m_RzDateTimePicker1 = new QDateEdit(this);
    m_RzDateTimePicker1->setObjectName(QStringLiteral("RzDateTimePicker1"));
    m_RzDateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_RzDateTimePicker1->setCalendarPopup(true);
    m_RzSpinEdit1 = new QSpinBox(this);
    m_RzSpinEdit1->setObjectName(QStringLiteral("RzSpinEdit1"));
    m_RzSpinEdit1->setRange(0, 23);
    m_RzSpinEdit2 = new QSpinBox(this);
    m_RzSpinEdit2->setObjectName(QStringLiteral("RzSpinEdit2"));
    m_RzSpinEdit2->setRange(0, 59);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("标题："), this));
    titleRow->addWidget(m_Edit5, 1);
    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(3);
    timeRow->addWidget(new QLabel(QStringLiteral("时间："), this));
    timeRow->addWidget(m_RzDateTimePicker1);
    timeRow->addWidget(m_RzSpinEdit1);
    timeRow->addWidget(new QLabel(QStringLiteral("点"), this));
    timeRow->addWidget(m_RzSpinEdit2);
    timeRow->addWidget(new QLabel(QStringLiteral("分"), this));
    timeRow->addStretch();

    // Middle panel: the remark.
    m_Memo1 = new QPlainTextEdit(this);
    m_Memo1->setObjectName(QStringLiteral("Memo1"));
    m_Memo1->setStyleSheet(QStringLiteral("color: blue;"));
    m_Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* remarkRow = new QHBoxLayout;
    auto* remarkLabel = new QLabel(QStringLiteral("备注："), this);
    remarkLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    remarkRow->addWidget(remarkLabel);
    m_Edit5->setAccessibleName(QStringLiteral("标题"));
    m_RzDateTimePicker1->setAccessibleName(QStringLiteral("日期"));
    m_RzSpinEdit1->setAccessibleName(QStringLiteral("小时"));
    m_RzSpinEdit2->setAccessibleName(QStringLiteral("分钟"));
    m_Memo1->setAccessibleName(QStringLiteral("备注"));
    remarkRow->addWidget(m_Memo1, 1);

    // Bottom panel.
    m_btnOK = new QPushButton(QStringLiteral("确定"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);
    root->addLayout(titleRow);
    root->addLayout(timeRow);
    root->addLayout(remarkRow, 1);
    root->addLayout(buttons);
    setFixedSize(408, 232);

    connect(m_btnOK, &QPushButton::clicked, this, &TFrmNoteAdd::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TFrmNoteAdd::btnCancelClick);
}

int TFrmNoteAdd::OpenForAdding(QWidget* owner, int noteType)
{
    m_noteType = noteType;
    const QTime now = QTime::currentTime();
    m_RzSpinEdit1->setValue(now.hour());
    m_RzSpinEdit2->setValue(now.minute());
    m_RzDateTimePicker1->setDate(QDate::currentDate());
    if (QWidget* anchor = owner ? owner->window() : parentWidget(); anchor && anchor->isVisible()) {
        QRect frame = rect();
        frame.moveCenter(anchor->frameGeometry().center());
        move(frame.topLeft());
    }
    return exec();
}

void TFrmNoteAdd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QString caption = QStringLiteral("信息添加");
    if (m_noteType == kStockNote)
        caption += QStringLiteral("(添加股票名称或股票代码,不能同时输入股票名称+代码)");
    setWindowTitle(caption);
    m_Edit5->setFocus();
}

void TFrmNoteAdd::btnOKClick()
{
    TDe& state = m_session.state;
    NoteEntry entry;
    entry.type = m_noteType;
    entry.time = NoteTime(
        FromQDate(m_RzDateTimePicker1->date()), m_RzSpinEdit1->value(), m_RzSpinEdit2->value());
    // Title and remark go as typed or not at all, within what the note script takes; a refused
    // entry keeps both fields as they are.
    auto refuse = [this](QWidget* field, const QString& text) {
        ui::Info(this, text);
        field->setFocus();
    };
    QString refusal;
    const std::optional<GbString> title = ToGbChecked(m_Edit5->text(), refusal);
    if (!title)
        return refuse(m_Edit5, refusal);
    entry.title = Trim(*title);
    if (entry.title.empty()) {
        ui::Info(this, QStringLiteral("请输入标题!"));
        return;
    }
    if (entry.title.size() > field::kNoteTitleMax)
        return refuse(m_Edit5, QString::fromUtf8(field::kNoteTitleRule));
    // The editor separates lines with LF; the remark goes with CR LF, written "huiche".
    QString remarkText = m_Memo1->toPlainText();
    remarkText.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const std::optional<GbString> remark = ToGbChecked(remarkText, refusal);
    if (!remark)
        return refuse(m_Memo1, refusal);
    entry.remark = NoteRemark(*remark);
    if (entry.remark.size() > field::kNoteRemarkMax)
        return refuse(m_Memo1, QString::fromUtf8(field::kNoteRemarkRule));
    // A failure is reported by the default error box; the dialog stays open with its fields.
    if (!ui::ReportErrors(this, [&] { PostNote(m_session.http, state, entry); }))
        return;
    ui::Info(this, QStringLiteral("您的笔记已经编辑成功!"));
    accept();
    if (bool* loaded = NoteListFlag(state.user, entry.type))
        *loaded = false;
    m_Edit5->clear();
    m_Memo1->clear();
}

void TFrmNoteAdd::btnCancelClick() { reject(); }

TFrmNoteAdd& frmNoteAdd(ClientSession& session)
{
    QPointer<TFrmNoteAdd>& dialog = Instance();
    if (!dialog)
        dialog = new TFrmNoteAdd(session, nullptr);
    return *dialog;
}

void CreateNoteDialog(ClientSession& session, QWidget* owner)
{
    QPointer<TFrmNoteAdd>& dialog = Instance();
    if (!dialog)
        dialog = new TFrmNoteAdd(session, owner);
}

} // namespace kx
