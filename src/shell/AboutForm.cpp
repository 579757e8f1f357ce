/*
 * Holds the program's title, version and build texts and a modal About window showing them with
 * the application icon and a fixed description. The window fades out before it closes.
 */
#include "AboutForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Defined here and declared extern in the header, so one place sets the texts both the main window
// and this one show.
const QString kAppTitle = QStringLiteral("Kalvonte");
const QString kAppVersion = QStringLiteral("3.0.0");
const QString kAppBuild = QStringLiteral("6");

TfrmAbout::TfrmAbout(QWidget *parent)
    : TfrmDialog(parent)
    , imgAppIcon(new QLabel(pnlData))
    , lblAppName(new QLabel(pnlData))
    , mmoText(new QPlainTextEdit(pnlData))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Tentang Program"));
    // Only OK remains, and it accepts the dialog.
    btnBatal->hide();
    imgAppIcon->setObjectName(QStringLiteral("imgAppIcon"));
    lblAppName->setObjectName(QStringLiteral("lblAppName"));
    mmoText->setObjectName(QStringLiteral("mmoText"));

    const QString title = kAppTitle;
    lblAppName->setText(title);
    QFont big = lblAppName->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblAppName->setFont(big);
    QIcon icon = QApplication::windowIcon();
    // Without an application icon, the style's standard computer icon is used.
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    // pixmap may return a smaller image than asked for; the scaling fits it to the 48 by 48 box,
    // keeping its shape.
    imgAppIcon->setPixmap(icon.pixmap(48, 48).scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    imgAppIcon->setFixedSize(48, 48);

    mmoText->setReadOnly(true);
    mmoText->clear();
    const QStringList lines{
        QStringLiteral("Software ") + title + QStringLiteral(" versi ") + kAppVersion + QStringLiteral(" build ")
            + kAppBuild + QStringLiteral(" ini digunakan untuk membantu "),
        QStringLiteral("Manajemen toko ritel anda. "),
        QStringLiteral("Software Toko sangat cocok digunakan untuk: "),
        QStringLiteral("- Toko kelontong, "),
        QStringLiteral("- Toko bangunan, "),
        QStringLiteral("- Toko grosir, "),
        QStringLiteral("- Toko Butik "),
        QStringLiteral("- Swalayan "),
        QStringLiteral("- Minimarket "),
        QStringLiteral("- Supermarket "),
        QStringLiteral("- toko-toko lainnya yang sejenis"),
    };
    // Each line becomes its own paragraph in the read-only text.
    for (const QString &line : lines)
        mmoText->appendPlainText(line);

    auto *layout = new QVBoxLayout(pnlData);
    auto *head = new QHBoxLayout;
    head->addWidget(imgAppIcon);
    head->addWidget(lblAppName, 1);
    layout->addLayout(head);
    layout->addWidget(mmoText, 1);
    resize(460, 340);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmAbout::done(int result)
{
    // Fades out before closing: 5/255 of the opacity every 15 ms.
    if (!m_fading && isVisible()) {
        // The flag is set before events are processed, so a done reached again during the fade
        // skips it and closes at once.
        m_fading = true;
        QElapsedTimer clock;
        // Alpha runs 255, 250 and so on down to 5: 51 steps of about 15 ms, close to 0.8 seconds
        // in all.
        for (int alpha = 255; alpha > 0; alpha -= 5) {
            setWindowOpacity(alpha / 255.0);
            clock.start();
            // Processing events while waiting keeps the window repainting at each new opacity.
            while (clock.elapsed() < 15)
                QApplication::processEvents(QEventLoop::AllEvents, 15);
        }
    }
    // A hidden dialog, or a second call during the fade, comes straight here.
    TfrmDialog::done(result);
}

int ShowAbout()
{
    TfrmAbout dialog(QApplication::activeWindow());
    return dialog.exec();
}
