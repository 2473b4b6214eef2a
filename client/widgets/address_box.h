#pragma once
// Opening an address with the desktop's program, and the box shown when the desktop has none
// for it: the address, selectable, and "复制地址", so that it can still be opened by hand.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QUrl;

namespace kx::ui {

class AddressBox final : public QDialog {
    Q_OBJECT

public:
    explicit AddressBox(const QString& address, QWidget* parent = nullptr);

    QLineEdit* AddressField() const { return m_address; }
    QPushButton* CopyButton() const { return m_copy; }

    static QString Text();

private:
    QLineEdit* m_address;
    QPushButton* m_copy;
};

// Shows the box; in the message boxes' test mode it is recorded as a "提示" message whose text
// is Text(), a line break and the address.
void ShowAddress(QWidget* parent, const QString& address);

// Opens `url` with the desktop; when that fails, shows the address box. True when it opened.
bool OpenAddress(QWidget* parent, const QUrl& url);

// The same for an address from outside: one that is not http:// or https:// with a host is
// ignored without a word, as desktop::OpenWebAddress does.
bool OpenWebAddress(QWidget* parent, const QString& address);

} // namespace kx::ui
