/*
 * Builds and runs the reminder dialog, kept as one instance for the run behind a guarded pointer
 * that frmNotice or CreateNoticeDialog fills on first use. An entry point calls Preset with a
 * NoticeForm, fills the pending selection and calls ShowModalFor; showEvent then matches the
 * repeat line to the periodic tick and refreshes the SMS balance. On OK, Form reads the controls
 * back, CheckNoticeForm validates them and BuildNoticePlan turns them into the notice_add command.
 * The dialog closes with accept only after a reply came, so errors and the offline case keep what
 * the user entered.
 */
#include "items/reminder_dialog.h"

#include "core/client_state.h"
#include "core/qt_dates.h"
#include "core/session.h"
#include "core/sms_balance.h"
#include "core/workspace_request.h"
#include "widgets/ascii_entry.h"
#include "widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace kx {

namespace {

QPointer<TfrmNotice>& Instance()
{
    // QPointer becomes null when the dialog is deleted, so a later call builds a new dialog
    // instead of using a dangling pointer.
    static QPointer<TfrmNotice> dialog;
    return dialog;
}

QDateEdit* MakeDatePicker(QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    // The pickers show and edit only dates; the reminder's time of day comes from the hour and
    // minute spinners, and the end's time of day lives in m_endDateTime.
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

// The controls are built and then preset for a new reminder at the current moment, so a dialog
// shown without its own Preset call still holds usable values.
TfrmNotice::TfrmNotice(ClientSession& session, QWidget* owner)
    : QDialog(owner,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("frmNotice"));
    setWindowTitle(QStringLiteral("提醒设置"));
    setModal(true);
    BuildControls();
    Preset(NoticeForm::ForNewReminder(NowDateTime()));
}

TfrmNotice::~TfrmNotice() = default;

void TfrmNotice::BuildControls()
{
    // Group "提醒时间": the time, the repeat plan and its end.
    m_RzGroupBox1 = new QGroupBox(QStringLiteral("提醒时间"), this);
    m_RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* timeGrid = new QGridLayout(m_RzGroupBox1);
    timeGrid->setContentsMargins(6, 4, 6, 4);
    timeGrid->setHorizontalSpacing(3);
    timeGrid->setVerticalSpacing(2);
    auto* lblTime = new QLabel(QStringLiteral("提醒时间"), m_RzGroupBox1);
    m_RzDateTimePicker1 = MakeDatePicker(m_RzGroupBox1);
    m_RzDateTimePicker1->setObjectName(QStringLiteral("RzDateTimePicker1"));
    timeGrid->addWidget(lblTime, 0, 0);
    timeGrid->addWidget(m_RzDateTimePicker1, 0, 1, 1, 4);

    m_RzSpinEdit1 = new AsciiSpinBox(m_RzGroupBox1);
    m_RzSpinEdit1->setObjectName(QStringLiteral("RzSpinEdit1"));
    // The hour range 0..23 and the minute range 0..59 match the ranges NoticeForm gives for hour
    // and minute.
    m_RzSpinEdit1->setRange(0, 23);
    m_RzSpinEdit2 = new AsciiSpinBox(m_RzGroupBox1);
    m_RzSpinEdit2->setObjectName(QStringLiteral("RzSpinEdit2"));
    m_RzSpinEdit2->setRange(0, 59);
    auto* hourMinute = new QHBoxLayout;
    hourMinute->setSpacing(3);
    hourMinute->addWidget(m_RzSpinEdit1);
    hourMinute->addWidget(new QLabel(QStringLiteral("点"), m_RzGroupBox1));
    hourMinute->addWidget(m_RzSpinEdit2);
    hourMinute->addWidget(new QLabel(QStringLiteral("分"), m_RzGroupBox1));
    hourMinute->addStretch();
    timeGrid->addLayout(hourMinute, 1, 1, 1, 4);

    m_xpCheckBox1 = new QCheckBox(QStringLiteral("设置周期提醒"), m_RzGroupBox1);
    m_xpCheckBox1->setObjectName(QStringLiteral("xpCheckBox1"));
    timeGrid->addWidget(m_xpCheckBox1, 2, 0, 1, 5);

    auto* lblEvery = new QLabel(QStringLiteral("每"), m_RzGroupBox1);
    m_RzEdit1 = new QSpinBox(m_RzGroupBox1);
    m_RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    // The lower bound of 1 keeps repeatCount at least 1, as NoticeForm requires.
    m_RzEdit1->setRange(1, 9999);
    m_xpComboBox1 = new QComboBox(m_RzGroupBox1);
    m_xpComboBox1->setObjectName(QStringLiteral("xpComboBox1"));
    // The order of these items matters. The combo index is unitIndex and BuildNoticePlan sends
    // index + 1, so 年 is plan unit 1 and 分 is 6, the numbering RepeatUnitOfPlan reads back.
    m_xpComboBox1->addItems({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("周"),
        QStringLiteral("日"), QStringLiteral("时"), QStringLiteral("分")});
    auto* lblTimes = new QLabel(QStringLiteral("提醒 一  次"), m_RzGroupBox1);
    auto* repeat = new QHBoxLayout;
    repeat->setSpacing(3);
    repeat->addWidget(lblEvery);
    repeat->addWidget(m_RzEdit1);
    repeat->addWidget(m_xpComboBox1);
    repeat->addWidget(lblTimes);
    repeat->addStretch();
    timeGrid->addLayout(repeat, 3, 0, 1, 5);

    auto* lblEnd = new QLabel(QStringLiteral("结束时间"), m_RzGroupBox1);
    m_RzDateTimePicker3 = MakeDatePicker(m_RzGroupBox1);
    m_RzDateTimePicker3->setObjectName(QStringLiteral("RzDateTimePicker3"));
    timeGrid->addWidget(lblEnd, 4, 0);
    m_RzDateTimePicker1->setAccessibleName(lblTime->text());
    m_RzDateTimePicker3->setAccessibleName(lblEnd->text());
    m_RzSpinEdit1->setAccessibleName(QStringLiteral("小时"));
    m_RzSpinEdit2->setAccessibleName(QStringLiteral("分钟"));
    m_RzEdit1->setAccessibleName(QStringLiteral("间隔"));
    m_xpComboBox1->setAccessibleName(QStringLiteral("间隔单位"));
    timeGrid->addWidget(m_RzDateTimePicker3, 4, 1, 1, 4);
    // These are the widgets EnableRepeatLine switches together with the periodic tick, end date
    // and labels included.
    m_repeatLine = {lblEvery, m_RzEdit1, m_xpComboBox1, lblTimes, lblEnd, m_RzDateTimePicker3};

    // Group "提醒方式".
    auto* wayGroup = new QGroupBox(QStringLiteral("提醒方式"), this);
    auto* wayBox = new QVBoxLayout(wayGroup);
    wayBox->setContentsMargins(6, 4, 6, 4);
    m_xpCheckBox3 = new QCheckBox(QStringLiteral("弹出提醒"), wayGroup);
    m_xpCheckBox3->setObjectName(QStringLiteral("xpCheckBox3"));
    m_xpCheckBox2 = new QCheckBox(QStringLiteral("短信提醒"), wayGroup);
    m_xpCheckBox2->setObjectName(QStringLiteral("xpCheckBox2"));
    m_lblSmsBalance = new QLabel(wayGroup);
    m_lblSmsBalance->setObjectName(QStringLiteral("lblSmsBalance"));
    m_lblSmsBalance->setStyleSheet(QStringLiteral("color: red;"));
    wayBox->addWidget(m_xpCheckBox3);
    wayBox->addWidget(m_xpCheckBox2);
    wayBox->addWidget(new QLabel(QStringLiteral("短信剩余："), wayGroup));
    wayBox->addWidget(m_lblSmsBalance);
    wayBox->addStretch();

    m_btnOK = new QPushButton(QStringLiteral("确定"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* groups = new QHBoxLayout;
    groups->setSpacing(4);
    groups->addWidget(m_RzGroupBox1, 3);
    groups->addWidget(wayGroup, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);
    root->addLayout(groups);
    root->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, matching the fixed-size window
    // flag.
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_xpCheckBox1, &QCheckBox::clicked, this, &TfrmNotice::xpCheckBox1Click);
    connect(m_xpCheckBox2, &QCheckBox::clicked, this, &TfrmNotice::xpCheckBox2Click);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmNotice::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmNotice::btnCancelClick);
    // Example, with whole days as the integer part and the time of day as the fraction:
    // m_endDateTime 100.75 (18:00) and a picked day of 103 give 103.75.
    connect(m_RzDateTimePicker3, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        // the control edits the day; the time of day it was preset with stays
        const DateTime time = m_endDateTime - std::floor(m_endDateTime);
        m_endDateTime = FromQDate(date) + time;
    });
}

void TfrmNotice::Preset(const NoticeForm& form)
{
    m_RzDateTimePicker1->setDate(ToQDate(form.remindDate));
    m_RzSpinEdit1->setValue(form.hour);
    m_RzSpinEdit2->setValue(form.minute);
    m_xpCheckBox1->setChecked(form.periodic);
    m_xpCheckBox2->setChecked(form.sms);
    m_xpCheckBox3->setChecked(form.popup);
    m_RzEdit1->setValue(form.repeatCount);
    // An index of -1 leaves the combo with no current item, which Form reads back as -1.
    m_xpComboBox1->setCurrentIndex(form.unitIndex);
    // The full value is stored first, and the signal blocker stops dateChanged from merging the
    // new date with the old fraction, so the end time passes through exactly as given.
    m_endDateTime = form.endDateTime;
    const QSignalBlocker block(m_RzDateTimePicker3);
    m_RzDateTimePicker3->setDate(ToQDate(form.endDateTime));
}

NoticeForm TfrmNotice::Form() const
{
    NoticeForm form;
    // Only the picker's date is read; ReminderTime later joins it with the spinners' hour and
    // minute.
    form.remindDate = FromQDate(m_RzDateTimePicker1->date());
    form.hour = m_RzSpinEdit1->value();
    form.minute = m_RzSpinEdit2->value();
    form.periodic = m_xpCheckBox1->isChecked();
    form.sms = m_xpCheckBox2->isChecked();
    form.popup = m_xpCheckBox3->isChecked();
    form.repeatCount = m_RzEdit1->value();
    form.unitIndex = m_xpComboBox1->currentIndex();
    form.endDateTime = m_endDateTime;
    return form;
}

int TfrmNotice::ShowModalFor(QWidget* owner)
{
    // The dialog is centred on the top-level window of owner, or else on its own parent. With
    // neither, or with a hidden anchor, its position is left as it is.
    QWidget* anchor = owner ? owner->window() : parentWidget();
    // adjustSize runs first so that rect() already has the final size used for centring.
    adjustSize();
    if (anchor && anchor->isVisible()) {
        QRect frame = rect();
        frame.moveCenter(anchor->frameGeometry().center());
        move(frame.topLeft());
    }
    // exec blocks until accept or reject and returns QDialog::Accepted or Rejected, which
    // RemindCheckedItems compares.
    return exec();
}

void TfrmNotice::EnableRepeatLine(bool enabled)
{
    for (QWidget* w : m_repeatLine)
        w->setEnabled(enabled);
}

void TfrmNotice::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The repeat line is matched to the tick on every show, because Preset changes the check state
    // through setChecked, which does not emit clicked.
    EnableRepeatLine(m_xpCheckBox1->isChecked());
    // get_smsnum runs on every show; the label then shows the session's smsBalance after the call,
    // the same value xpCheckBox2Click tests.
    get_smsnum(m_session);
    m_lblSmsBalance->setText(QString::number(m_session.state.user.smsBalance));
}

// clicked fires only on user action, so this handler covers clicks and showEvent covers presets.
void TfrmNotice::xpCheckBox1Click() { EnableRepeatLine(m_xpCheckBox1->isChecked()); }

void TfrmNotice::xpCheckBox2Click()
{
    m_RzGroupBox1->setTitle(
        m_xpCheckBox1->isChecked() ? QStringLiteral("开始时间") : QStringLiteral("提醒时间"));
    // Ticking SMS while the balance is below 1 shows a notice and unticks the box again.
    if (m_xpCheckBox2->isChecked() && m_session.state.user.smsBalance < 1) {
        ui::Info(this, QStringLiteral("您的短信余额已经用完，请及时充值!"));
        m_xpCheckBox2->setChecked(false);
    }
}

void TfrmNotice::btnOKClick()
{
    const NoticeForm form = Form();
    // An invalid form shows its message and returns with the dialog still open: NoWay when neither
    // way is ticked, and EndBeforeStart when a periodic plan ends on an earlier day than it
    // starts.
    switch (CheckNoticeForm(form)) {
    case NoticeFormCheck::NoWay:
        ui::Info(this, QStringLiteral("请选择一种提醒方式!"));
        return;
    case NoticeFormCheck::EndBeforeStart:
        ui::Info(this, QStringLiteral("结束日期不能早于开始日期!"));
        return;
    case NoticeFormCheck::Ok:
        break;
    }
    const ServiceCommand command = command::AddNotice(
        m_session.state.user.uid, m_session.workspace.pendingSelection, BuildNoticePlan(form));
    std::optional<GbString> reply;
    // ReportErrors returns false when the request threw, after it has shown the error.
    const bool answered
        = ui::ReportErrors(this, [&] { reply = WorkspaceRequest(m_session, command); });
    if (!answered)
        return; // the error was shown; the dialog stays open
    if (!reply) {
        // Without a connection nothing was sent: say so, and keep what the user set.
        ui::Info(this, QStringLiteral("网络没有连接，提醒没有设置!"));
        return;
    }
    // accept ends the modal loop before the success message, which is parented to the owner rather
    // than the dialog.
    accept();
    ui::Info(parentWidget(), QStringLiteral("您的提醒已经设置成功!"));
}

void TfrmNotice::btnCancelClick() { reject(); }

TfrmNotice& frmNotice(ClientSession& session)
{
    QPointer<TfrmNotice>& dialog = Instance();
    // A dialog made here has no owner; once a dialog exists, neither function changes its owner.
    if (!dialog)
        dialog = new TfrmNotice(session, nullptr);
    return *dialog;
}

void CreateNoticeDialog(ClientSession& session, QWidget* owner)
{
    QPointer<TfrmNotice>& dialog = Instance();
    // When a dialog already exists this does nothing, so calling it after frmNotice keeps the
    // ownerless dialog.
    if (!dialog)
        dialog = new TfrmNotice(session, owner);
}

} // namespace kx
