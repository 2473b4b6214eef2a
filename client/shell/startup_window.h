#pragma once
// The start-up progress window "frm_ini": a start picture above a progress bar, shown from the
// moment the login reply arrives until the main window is ready.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace kx {

struct TDe;

class TFrm_Ini final : public QWidget {
    Q_OBJECT

public:
    explicit TFrm_Ini(TDe& state, QWidget* parent = nullptr);

    // Picks the start picture (the next one each start) and sizes the window around it.
    void FormShow();
    void SetPercent(int percent);
    int Percent() const;
    // The picture shown, empty when none.
    const QString& PicturePath() const { return m_picturePath; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDe& m_state;
    QLabel* m_Image1; // the start picture
    QProgressBar* m_RzProgressBar1; // how far the start has come
    QString m_picturePath;
};

} // namespace kx
