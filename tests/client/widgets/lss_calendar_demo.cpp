// A window with one LssCalendar and the status-pane texts of its day, for looking at the
// control by eye: lss_calendar_demo [yyyy-mm-dd] [WIDTHxHEIGHT] [--back-month]

#include "lunar/status_pane_texts.h"
#include "widgets/lss_calendar.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* calendar = new kx::LssCalendar(&window);
    auto* status = new QLabel(&window);
    layout->addWidget(calendar, 1);
    layout->addWidget(status);
    // The default size holds unless an argument containing 'x' replaces it.
    QSize size(420, 260);
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // Each argument is tried as a date first, so a valid yyyy-MM-dd never reaches the other
        // checks; a later argument of the same kind overrides an earlier one.
        const QDate date = QDate::fromString(args[i], QStringLiteral("yyyy-MM-dd"));
        // A size part that is not a number becomes 0 through toInt, so "800x" gives a height of 0.
        if (date.isValid())
            calendar->SetDate(date);
        else if (args[i] == QLatin1String("--back-month"))
            calendar->SetShowBackMonth(true);
        else if (args[i].contains(QLatin1Char('x')))
            size = QSize(args[i].section(QLatin1Char('x'), 0, 0).toInt(),
                args[i].section(QLatin1Char('x'), 1, 1).toInt());
    }
    // A fixed size keeps the layout from stretching the control away from the requested size.
    calendar->setFixedSize(size);
    auto show = [&] {
        // Facts can come back empty for the current date, and then the label keeps its previous
        // text.
        const auto f = calendar->Facts(calendar->Date());
        if (!f)
            return;
        status->setText(QString::fromStdString(kx::StatusPaneTexts::DateAndWeek(*f) + "|"
            + kx::StatusPaneTexts::LunarDate(*f) + "|" + kx::StatusPaneTexts::SexagenaryNames(*f)
            + "|" + kx::StatusPaneTexts::ZodiacSign(*f) + "|"
            + kx::StatusPaneTexts::Festivals(*f)));
    };
    // The label is refreshed on each change of the control, and show is also called once here so
    // that it holds the starting day's texts before any change.
    QObject::connect(calendar, &kx::LssCalendar::OnChange, status, show);
    show();
    window.setWindowTitle(QStringLiteral("LssCalendar"));
    window.move(10, 10);
    window.show();
    return app.exec();
}
