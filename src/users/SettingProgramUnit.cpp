/*
 * Builds and runs the program settings dialog, with four tabs: company data and logo, document
 * numbering, general options and cashier options. On its first show the dialog loads the settings
 * into the shared settings values and fills its controls from them. OK gathers the controls back
 * through EnteredSetting, checks them, saves them with SaveSettingProgram, reloads the background
 * and writes the transaction warehouse to the settings file before closing. The numbering tab
 * edits the tempnomor table row by row through its own dataset, apart from OK. File choosing,
 * warehouse lookup and background reloading go through optional hooks held in one shared
 * TSettingProgramServices.
 */
#include "SettingProgramUnit.h"

#include "ArAmountEdit.h"
#include "ArControls.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArDatasetModel.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArIndonesian.h"
#include "ArLookupEdit.h"
#include "ArForms.h"
#include "TypeUnit.h"
#include "UserForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

TSettingProgramServices &services()
{
    // A function-local static holds one set of hooks for every dialog, replaced whole by
    // SetSettingProgramServices; each hook may be empty and is tested before use.
    static TSettingProgramServices s;
    return s;
}

const QString kPictureFilter = QStringLiteral("JPEG Image File Only (*.jpg *.jpeg)");
// The size handed to ScalePicture for a logo read from a file.
constexpr int LogoSize = 450;
// Index of the "Pengaturan Umum" tab, the third one added; it must follow the order of addTab in
// the constructor.
constexpr int PageUmum = 2;

// Stored values of the radio groups, by item.
const QStringList kResetNomor{QStringLiteral("hari"), QStringLiteral("bulan"), QStringLiteral("tahun")};
// Each list pairs by position with the captions given to makeRadioGroup: "Harga Beli Terakhir"
// stores "HPPTerakhir", and in kUkuranNota "7,6" stores "76" and "8,0" stores "80".
const QStringList kHPP{QStringLiteral("FIFO"), QStringLiteral("HPPTerakhir")};
const QStringList kUkuranNota{QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("76"), QStringLiteral("80"),
                              QStringLiteral("12")};

// A group box of radio buttons, one per item.
QGroupBox *makeRadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
{
    // Each button is made a direct child of the box in item order, which lets radios and the value
    // lists pair button i with value i; the stretch keeps the buttons to the left.
    auto *box = new QGroupBox(caption, parent);
    auto *layout = new QHBoxLayout(box);
    for (const QString &item : items)
        layout->addWidget(new QRadioButton(item, box));
    layout->addStretch(1);
    return box;
}

QList<QRadioButton *> radios(QGroupBox *box)
{
    // Returns only the direct children, in the order they were made.
    return box->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
}

// The item whose stored value is `value`; none for any other value.
void selectRadio(QGroupBox *box, const QStringList &values, const QString &value)
{
    // Auto-exclusive buttons cannot be unchecked one by one, so that property is off while each
    // button is set. A value not in the list gives index -1 and leaves every button unchecked.
    // Example: a stored "bulan" in kResetNomor checks the second button only.
    const int index = int(values.indexOf(value));
    const QList<QRadioButton *> items = radios(box);
    for (int i = 0; i < items.size(); ++i) {
        QRadioButton *radio = items[i];
        radio->setAutoExclusive(false);
        radio->setChecked(i == index);
        radio->setAutoExclusive(true);
    }
}

// The stored value of the selected item; the old value when none is selected.
QString radioValue(QGroupBox *box, const QStringList &values, const QString &old)
{
    // Button i gives values[i]; value() yields an empty string should there be more buttons than
    // values. Returning old when nothing is checked keeps an unknown stored value through a save.
    const QList<QRadioButton *> items = radios(box);
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            return values.value(i);
    }
    return old;
}

// A stored flag: "1" (or any non-zero number, or "true") is set; empty is "0".
bool flagOf(const QString &text)
{
    // Examples: "TRUE" is set, "0.00" is not, "" reads as "0" and is not, "2" is set, and text
    // that is no number is not set.
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const TDecimal d = TDecimal::fromString(t.isEmpty() ? QStringLiteral("0") : t, &ok);
    return ok && !d.isZero();
}

// Shows a stored number with at least `decimals` places, more when it has them.
void showNumber(TAmountEdit *edit, NPengaturan member, int decimals)
{
    // Looks from the most places TDecimal holds down towards decimals for the first place where
    // rounding one place shorter changes the value. Example with decimals 2: 1.125 rounded to 2
    // places is 1.13, which differs, so three places are shown; 1.5 never changes and keeps two.
    const TDecimal value = SettingDecimal(member);
    int needed = decimals;
    for (int places = TDecimal::Places; places > decimals; --places) {
        if (value.roundHalfUp(places - 1) != value) {
            needed = places;
            break;
        }
    }
    edit->setDecimals(needed);
    edit->setValue(value);
}

QLabel *fixedText(const QString &text, QWidget *parent, bool red = false)
{
    // Word wrap lets long notes fit the column width; red is used for the warning on the general
    // page.
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (red) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(p);
    }
    return label;
}

} // namespace

void SetSettingProgramServices(TSettingProgramServices s)
{
    services() = std::move(s);
}

const TSettingProgramServices &SettingProgramServices()
{
    return services();
}

// The accounting program beside this one, where the main window looks for
// it when no path is set; the installed location on Windows.
const QString TfrmSettingProgram::DefaultAppAkuntansi =
#ifdef Q_OS_WIN
    QStringLiteral("C:\\Program Files\\PT Brenvadi\\Sorvinate v3\\Akunting");
#else
    QStringLiteral("../Akunting/akuntansi");
#endif

// pcSetting is made in the initialiser list, after TfrmDialog has built pnlData, its parent.
TfrmSettingProgram::TfrmSettingProgram(QWidget *parent)
    : TfrmDialog(parent)
    , pcSetting(new QTabWidget(pnlData))
{
    setObjectName(QStringLiteral("frmSettingProgram"));
    setWindowTitle(QStringLiteral("Setting Program"));
    btnBatal->setText(QStringLiteral("Batal"));
    pcSetting->setObjectName(QStringLiteral("pcSetting"));
    auto *data = new QVBoxLayout(pnlData);
    data->addWidget(pcSetting);

    // ---- "Perusahaan" -----------------------------------------------------
    auto *pageCompany = new QWidget(pcSetting);
    edtNamaKantor = new QLineEdit(pageCompany);
    mmoAlamatKantor = new QPlainTextEdit(pageCompany);
    // Enter breaks the address into lines; Tab goes on.
    mmoAlamatKantor->setTabChangesFocus(true);
    mmoAlamatKantor->setProperty("arWantsEnter", true);
    mmoAlamatKantor->setFixedHeight(60);
    edtTelpKantor = new QLineEdit(pageCompany);
    edtFaxKantor = new QLineEdit(pageCompany);
    edtemail = new QLineEdit(pageCompany);
    edtKodeCabang = new QLineEdit(pageCompany);
    edtKodeCabang->setMaxLength(3);
    edtKodeCabang->setMaximumWidth(60);
    imgLogo = new QLabel(pageCompany);
    // The label has a fixed size, so ShowLogo can scale a picture to its contents rectangle.
    imgLogo->setFixedSize(225, 150);
    imgLogo->setFrameShape(QFrame::Box);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setCursor(Qt::PointingHandCursor);
    // Strong focus lets the logo take keyboard focus, so that Space, caught in eventFilter, can
    // open the chooser.
    imgLogo->setFocusPolicy(Qt::StrongFocus);
    imgLogo->setToolTip(QStringLiteral("Spasi: ganti logo"));
    lblLogo = new QLabel(QStringLiteral("Klik disini \nuntuk mengganti logo"), pageCompany);
    lblLogo->setAlignment(Qt::AlignCenter);
    lblLogo->setCursor(Qt::PointingHandCursor);
    btnHapusFoto = new QPushButton(QStringLiteral("Hapus logo"), pageCompany);
    // Not auto-default, so it never becomes the dialog's default button for Enter.
    btnHapusFoto->setAutoDefault(false);
    {
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Nama Perusahaan"), edtNamaKantor);
        form->addRow(QStringLiteral("Alamat"), mmoAlamatKantor);
        form->addRow(QStringLiteral("Telp"), edtTelpKantor);
        form->addRow(QStringLiteral("Fax"), edtFaxKantor);
        form->addRow(QStringLiteral("Email"), edtemail);
        form->addRow(QStringLiteral("Kode Cabang"), edtKodeCabang);
        // Marks the three fields that CheckSettingProgram requires.
        for (QWidget *required : {static_cast<QWidget *>(edtKodeCabang), static_cast<QWidget *>(edtNamaKantor),
                                  static_cast<QWidget *>(mmoAlamatKantor)})
            MarkRequired(required);
        form->addRow(QString(), fixedText(QStringLiteral("*) Kode Cabang akan tercatat di tiap kode transaksi.\n"
                                                         "Nilai default untuk kode ini adalah \"PST\""),
                                          pageCompany));
        auto *logo = new QVBoxLayout;
        logo->addWidget(imgLogo);
        logo->addWidget(lblLogo);
        logo->addWidget(btnHapusFoto);
        logo->addStretch(1);
        auto *page = new QHBoxLayout(pageCompany);
        page->addLayout(form, 1);
        page->addLayout(logo);
    }
    pcSetting->addTab(pageCompany, QStringLiteral("Perusahaan"));

    // ---- "Penomoran" ------------------------------------------------------
    auto *pageNomor = new QWidget(pcSetting);
    dbgNota = new TArDBGrid(pageNomor);
    // The dialog owns the dataset rather than the page; the grid is attached to it below.
    qryNota = new TArDataset(this);
    {
        auto *page = new QVBoxLayout(pageNomor);
        page->addWidget(dbgNota);
    }
    pcSetting->addTab(pageNomor, QStringLiteral("Penomoran"));

    // ---- "Pengaturan Umum" ------------------------------------------------
    auto *pageUmum = new QWidget(pcSetting);
    edtBackground = new QLineEdit(pageUmum);
    btnBackground = new QPushButton(QStringLiteral("Background"), pageUmum);
    lblAppAkuntansi = new QLabel(QStringLiteral("Aplikasi Akuntansi"), pageUmum);
    edtAppAkuntansi = new QLineEdit(pageUmum);
    edtAppAkuntansi->setReadOnly(true);
    btnAppAkuntansi = new QPushButton(QStringLiteral("..."), pageUmum);
    rgResetNomor = makeRadioGroup(QStringLiteral("Reset Penomoran Tiap"),
                                  {QStringLiteral("Hari"), QStringLiteral("Bulan"), QStringLiteral("Tahun")}, pageUmum);
    rgPenentuanHPP = makeRadioGroup(QStringLiteral("Penentuan Harga Pokok"),
                                    {QStringLiteral("FIFO"), QStringLiteral("Harga Beli Terakhir")}, pageUmum);
    edtKonversiPoin = new TAmountEdit(pageUmum);
    edtPengali = new TAmountEdit(pageUmum);
    edtImgKasir = new QLineEdit(pageUmum);
    btnImgKasir = new QPushButton(QStringLiteral("Cari"), pageUmum);
    edtStokLimit = new TAmountEdit(pageUmum);
    chkJualStokNol = new QCheckBox(QStringLiteral("Bisa melakukan penjualan untuk stok 0"), pageUmum);
    {
        auto *grid = new QGridLayout(pageUmum);
        int row = 0;
        grid->addWidget(new QLabel(QStringLiteral("Background"), pageUmum), row, 0);
        // row++ moves on only after the row's last widget is placed.
        grid->addWidget(WithButton(edtBackground, btnBackground, pageUmum), row++, 1);
        grid->addWidget(lblAppAkuntansi, row, 0);
        QWidget *appRow = WithButton(edtAppAkuntansi, btnAppAkuntansi, pageUmum);
        // The named row holds the accounting path edit and its button; AppMode below decides
        // whether it shows.
        appRow->setObjectName(QStringLiteral("pnlAppAkuntansi"));
        grid->addWidget(appRow, row++, 1);
        grid->addWidget(rgResetNomor, row++, 0, 1, 2);
        grid->addWidget(rgPenentuanHPP, row++, 0, 1, 2);
        auto *poin = new QWidget(pageUmum);
        auto *poinRow = new QHBoxLayout(poin);
        poinRow->setContentsMargins(0, 0, 0, 0);
        poinRow->addWidget(edtKonversiPoin, 1);
        poinRow->addWidget(new QLabel(QStringLiteral("="), poin));
        poinRow->addWidget(edtPengali, 1);
        poinRow->addWidget(new QLabel(QStringLiteral("poin"), poin));
        grid->addWidget(new QLabel(QStringLiteral("Konversi Poin Rp."), pageUmum), row, 0);
        grid->addWidget(poin, row++, 1);
        grid->addWidget(new QLabel(QStringLiteral("Logo Kasir"), pageUmum), row, 0);
        grid->addWidget(WithButton(edtImgKasir, btnImgKasir, pageUmum), row++, 1);
        grid->addWidget(new QLabel(QStringLiteral("Minimal Stok"), pageUmum), row, 0);
        grid->addWidget(edtStokLimit, row++, 1);
        grid->addWidget(chkJualStokNol, row++, 0, 1, 2);
        grid->addWidget(fixedText(QStringLiteral("PERINGATAN !!\n"
                                                 "Merubah cara penentuan harga pokok dapat menyebabkan kekacauan data.\n"
                                                 "Jika ingin mencoba maka kerjakan langkah berikut untuk keamanan "
                                                 "data anda :\n"
                                                 "1. Backup data melalui menu Akses Pengguna -> Database"),
                                  pageUmum, true),
                        row++, 0, 1, 2);
        // The stretch under the last row keeps the rows at the top.
        grid->setRowStretch(row, 1);
    }
    pcSetting->addTab(pageUmum, QStringLiteral("Pengaturan Umum"));

    // ---- "Pengaturan Kasir" -----------------------------------------------
    auto *pageKasir = new QWidget(pcSetting);
    edtToko = new TLookupEdit(pageKasir);
    // The lookup edit's own tool button, found among its children, so it can be named with the
    // others.
    btnCariToko = edtToko->findChild<QToolButton *>();
    rgUkuranNota = makeRadioGroup(QStringLiteral("Ukuran Nota Kasir POS (cm)"),
                                  {QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("7,6"), QStringLiteral("8,0"),
                                   QStringLiteral("12")},
                                  pageKasir);
    chkJualRugi = new QCheckBox(QStringLiteral("Bisa jual rugi"), pageKasir);
    chkLewatiQty = new QCheckBox(QStringLiteral("Lewati Qty setelah scan barcode"), pageKasir);
    {
        auto *grid = new QGridLayout(pageKasir);
        grid->addWidget(new QLabel(QStringLiteral("Toko Transaksi"), pageKasir), 0, 0);
        grid->addWidget(edtToko, 0, 1);
        grid->addWidget(fixedText(QStringLiteral("Toko Transaksi digunakan untuk setting default toko pada transaksi "
                                                 "kasir POS"),
                                  pageKasir),
                        1, 1);
        grid->addWidget(rgUkuranNota, 2, 0, 1, 2);
        grid->addWidget(chkJualRugi, 3, 0, 1, 2);
        grid->addWidget(chkLewatiQty, 4, 0, 1, 2);
        grid->setRowStretch(5, 1);
    }
    pcSetting->addTab(pageKasir, QStringLiteral("Pengaturan Kasir"));

    // Each object gets the name of its member, set after all of them are made.
    const std::pair<QObject *, const char *> names[] = {
        {edtNamaKantor, "edtNamaKantor"},   {mmoAlamatKantor, "mmoAlamatKantor"}, {edtTelpKantor, "edtTelpKantor"},
        {edtFaxKantor, "edtFaxKantor"},     {edtemail, "edtemail"},               {edtKodeCabang, "edtKodeCabang"},
        {imgLogo, "imgLogo"},               {lblLogo, "lblLogo"},                 {btnHapusFoto, "btnHapusFoto"},
        {dbgNota, "dbgNota"},               {qryNota, "qryNota"},                 {edtBackground, "edtBackground"},
        {btnBackground, "btnBackground"},   {lblAppAkuntansi, "lblAppAkuntansi"}, {edtAppAkuntansi, "edtAppAkuntansi"},
        {btnAppAkuntansi, "btnAppAkuntansi"}, {rgResetNomor, "rgResetNomor"},     {rgPenentuanHPP, "rgPenentuanHPP"},
        {edtKonversiPoin, "edtKonversiPoin"}, {edtPengali, "edtPengali"},         {edtImgKasir, "edtImgKasir"},
        {btnImgKasir, "btnImgKasir"},       {edtStokLimit, "edtStokLimit"},       {chkJualStokNol, "chkJualStokNol"},
        {edtToko, "edtToko"},               {btnCariToko, "btnCariToko"},         {rgUkuranNota, "rgUkuranNota"},
        {chkJualRugi, "chkJualRugi"},       {chkLewatiQty, "chkLewatiQty"},
    };
    for (const auto &[object, name] : names)
        object->setObjectName(QLatin1String(name));
    resize(640, 480);

    // ---- behaviour ----------------------------------------------------------
    pnlTitle->show();
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_Setting")));
    // QLabel has no click signal, so clicks on the logo and its caption, and Space on the logo,
    // are caught in eventFilter.
    imgLogo->installEventFilter(this);
    lblLogo->installEventFilter(this);
    ConnectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // Removing the logo only empties m_logo; the saved logo stays until OK saves.
    ConnectGuarded(btnHapusFoto, &QPushButton::clicked, this, [this] {
        m_logo.clear();
        ShowLogo();
    });
    // A cancelled chooser returns an empty name and leaves the edit as it was.
    ConnectGuarded(btnBackground, &QPushButton::clicked, this, [this] {
        const QString file = ChooseFile(QStringLiteral("Background"), kPictureFilter);
        if (!file.isEmpty())
            edtBackground->setText(file);
    });
    ConnectGuarded(btnImgKasir, &QPushButton::clicked, this, [this] {
        const QString file = ChooseFile(QStringLiteral("Logo Kasir"), kPictureFilter);
        if (!file.isEmpty())
            edtImgKasir->setText(file);
    });
    // No filter is passed, so any file is accepted for the accounting program.
    ConnectGuarded(btnAppAkuntansi, &QPushButton::clicked, this, [this] {
        const QString file = ChooseFile(QStringLiteral("Aplikasi Akuntansi"), QString());
        if (!file.isEmpty())
            edtAppAkuntansi->setText(file);
    });
    // The lookup's keyword goes to btnCariTokoClick, which falls back to the edit's text when the
    // keyword is empty.
    connect(edtToko, &TLookupEdit::pickRequested, this,
            [this](const QString &keyword) { RunGuarded(this, [&] { btnCariTokoClick(keyword); }); });
    // Opening the general tab fills in a default accounting path when none is set.
    connect(pcSetting, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });

    // Every numbered document kind has its prefix row before the grid opens.
    InitTempNomor();
    // Rows are posted to tempnomor through this dataset, apart from the OK button's save.
    qryNota->setSQL(QStringLiteral("select * from tempnomor"));
    qryNota->setUpdateTable(QStringLiteral("tempnomor"));
    // Before each post the dataset passes to CheckRequired whether the trimmed prefix is blank,
    // with the grid and the column caption.
    qryNota->setBeforePost([this](TArDataset &ds) {
        CheckRequired(dbgNota, QStringLiteral("Awalan Nota"), ds.asString(u"prefix").trimmed().isEmpty());
    });
    qryNota->open();
    // Only prefix stays writable; the id, document kind and last number are shown but cannot be
    // edited.
    for (const QString &field : {QStringLiteral("idnomor"), QStringLiteral("tabel"), QStringLiteral("noakhir")})
        qryNota->fieldByName(field).ReadOnly = true;
    qryNota->fieldByName(u"tabel").DisplayLabel = QStringLiteral("Nama Nota");
    qryNota->fieldByName(u"noakhir").DisplayLabel = QStringLiteral("Nomor Nota");
    qryNota->fieldByName(u"prefix").DisplayLabel = QStringLiteral("Awalan Nota");
    dbgNota->setDataset(qryNota);
    dbgNota->setColumns({QStringLiteral("tabel"), QStringLiteral("noakhir"), QStringLiteral("prefix")});
    dbgNota->datasetModel()->setEditable(true);
    dbgNota->setTypedFields({QStringLiteral("prefix")});
    dbgNota->setSelectionBehavior(QAbstractItemView::SelectItems);

    // The accounting program path shows only when AppMode is 1; otherwise the label and the edit's
    // parent widget are hidden together.
    const bool akuntansi = AppMode == 1;
    lblAppAkuntansi->setVisible(akuntansi);
    edtAppAkuntansi->parentWidget()->setVisible(akuntansi);
    // The warehouse is read from the settings file, not from the database, while the dialog is
    // built.
    LoadTempatTransaksi();
}

TfrmSettingProgram::~TfrmSettingProgram() = default;

void TfrmSettingProgram::LoadTempatTransaksi()
{
    // Leaves the lookup empty without complaint when there is no database object, no settings file
    // or no stored id.
    const QString file = ArDB ? ArDB->SettingsFile() : QString();
    if (file.isEmpty() || !QFile::exists(file))
        return;
    const QString id = ReadTempatTransaksi(file);
    if (id.isEmpty())
        return;
    // Without a lookup hook the id is shown as its own name; with one, a result whose idgudang is
    // null leaves the edit empty.
    TTokoTransaksi toko{id, id};
    if (services().GetGudangById)
        toko = services().GetGudangById(id);
    if (!toko.idgudang.isNull())
        edtToko->setLookup(toko.idgudang, toko.nama);
}

void TfrmSettingProgram::showEvent(QShowEvent *event)
{
    TfrmDialog::showEvent(event);
    // Settings are loaded and filled on the first show only, so hiding and showing the dialog
    // again keeps what was entered.
    if (m_shown)
        return;
    m_shown = true;
    // Tab 0 is shown first, and LoadSetting runs before FillControls, which reads the shared
    // settings.
    pcSetting->setCurrentIndex(0);
    RunGuarded(this, [this] {
        LoadSetting();
        FillControls();
    });
    edtNamaKantor->setFocus();
}

void TfrmSettingProgram::FillControls()
{
    edtNamaKantor->setText(SettingCompany[cpNama]);
    mmoAlamatKantor->setPlainText(SettingCompany[cpAlamat]);
    edtTelpKantor->setText(SettingCompany[cpTelp]);
    edtFaxKantor->setText(SettingCompany[cpFax]);
    edtemail->setText(SettingCompany[cpEmail]);
    edtKodeCabang->setText(SettingCompany[cpKodeCabang]);

    // A stored value outside a list leaves that group with nothing checked, and EnteredSetting
    // then keeps the stored value.
    selectRadio(rgUkuranNota, kUkuranNota, SettingPengaturan[pgUkuranNota]);
    selectRadio(rgResetNomor, kResetNomor, SettingPengaturan[pgResetNomor]);
    selectRadio(rgPenentuanHPP, kHPP, SettingPengaturan[pgHPP]);

    // Flags are read with flagOf, so "true" and any non-zero number tick the box.
    chkJualStokNol->setChecked(flagOf(SettingPengaturan[pgJualStokNol]));
    chkJualRugi->setChecked(flagOf(SettingPengaturan[pgJualRugi]));
    chkLewatiQty->setChecked(flagOf(SettingPengaturan[pgLewatiQty]));

    // The point amount is shown whole, and the multiplier and stock limit with two places; each
    // gets more places when its value has them.
    showNumber(edtKonversiPoin, pgNominalBatasPoin, 0);
    showNumber(edtPengali, pgPengali, 2);
    showNumber(edtStokLimit, pgStokLimit, 2);

    edtBackground->setText(SettingPengaturan[pgBackground]);
    edtAppAkuntansi->setText(SettingPengaturan[pgAppAkuntansi]);
    edtImgKasir->setText(SettingPengaturan[pgImgKasir]);

    // The logo is edited on a copy; the shared SettingLogo changes only when OK saves.
    m_logo = SettingLogo;
    ShowLogo();
    // currentChanged fires only when the tab changes, so when the general tab is already current
    // its default path is filled here.
    if (pcSetting->currentIndex() == PageUmum)
        PageChanged(PageUmum);
}

TSettingProgram TfrmSettingProgram::EnteredSetting() const
{
    // s starts as a copy of the shared settings, so settings the dialog has no control for are
    // kept, and each radio group can fall back to the stored value.
    TSettingProgram s;
    s.company[cpNama] = edtNamaKantor->text();
    s.company[cpAlamat] = mmoAlamatKantor->toPlainText();
    s.company[cpTelp] = edtTelpKantor->text();
    s.company[cpFax] = edtFaxKantor->text();
    s.company[cpEmail] = edtemail->text();
    s.company[cpKodeCabang] = edtKodeCabang->text();

    s.pengaturan[pgUkuranNota] = radioValue(rgUkuranNota, kUkuranNota, s.pengaturan[pgUkuranNota]);
    s.pengaturan[pgResetNomor] = radioValue(rgResetNomor, kResetNomor, s.pengaturan[pgResetNomor]);
    s.pengaturan[pgHPP] = radioValue(rgPenentuanHPP, kHPP, s.pengaturan[pgHPP]);

    // Flags are written as "1" or "0", whatever form they were read in.
    const auto flag = [](QCheckBox *box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    s.pengaturan[pgJualStokNol] = flag(chkJualStokNol);
    s.pengaturan[pgJualRugi] = flag(chkJualRugi);
    s.pengaturan[pgLewatiQty] = flag(chkLewatiQty);

    s.pengaturan[pgBackground] = edtBackground->text();
    s.pengaturan[pgAppAkuntansi] = edtAppAkuntansi->text();
    s.pengaturan[pgImgKasir] = edtImgKasir->text();

    // Amounts are stored as text through toSql.
    s.pengaturan[pgNominalBatasPoin] = edtKonversiPoin->value().toSql();
    s.pengaturan[pgPengali] = edtPengali->value().toSql();
    s.pengaturan[pgStokLimit] = edtStokLimit->value().toSql();

    s.logo = m_logo;
    return s;
}

void TfrmSettingProgram::btnOKClick()
{
    const TSettingProgram setting = EnteredSetting();
    // ShowCheck gets the check result together with the control for each field key the check can
    // name.
    ShowCheck(CheckSettingProgram(setting), {{QStringLiteral("kodecabang"), edtKodeCabang},
                                             {QStringLiteral("nama"), edtNamaKantor},
                                             {QStringLiteral("alamat"), mmoAlamatKantor}});

    // The wait cursor and the disabled OK button cover the save; the exception is held so that
    // both are restored before the error is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    btnOK->setEnabled(false);
    std::exception_ptr failure;
    try {
        // The steps run in order: settings in one transaction, then the background, then the
        // warehouse in the settings file. A failure skips the later steps, so a failed warehouse
        // write comes after the settings are already saved.
        SaveSettingProgram(setting);
        if (services().ReloadBackground)
            services().ReloadBackground();
        // SaveTempatTransaksi treats a blank key or "null" as no warehouse.
        SaveTempatTransaksi(ArDB->SettingsFile(), GetLookupKey(edtToko).toString());
    } catch (...) {
        failure = std::current_exception();
    }
    btnOK->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (failure) {
        ShowDBError(this, failure);
        return;
    }
    // The dialog closes only when every step succeeded.
    accept();
}

void TfrmSettingProgram::LoadLogo(const QString &fileName)
{
    QFile file(fileName);
    QByteArray picture;
    // A file that cannot be opened reads as empty and is refused with the same message as a
    // picture that cannot be read.
    if (file.open(QIODevice::ReadOnly))
        picture = file.readAll();
    if (picture.isEmpty() || !ScalePicture(picture, LogoSize))
        throw EArError(QStringLiteral("File gambar tidak dapat dibaca: %1").arg(fileName));
    // m_logo changes only after both checks pass, so a failed load keeps the previous logo.
    m_logo = picture;
    ShowLogo();
}

void TfrmSettingProgram::imgLogoClick()
{
    const QString file = ChooseFile(QStringLiteral("Logo"), kPictureFilter);
    if (!file.isEmpty())
        LoadLogo(file);
}

void TfrmSettingProgram::btnCariTokoClick(const QString &keyword)
{
    if (!services().CariGudang)
        return;
    // An empty keyword searches with the edit's own text.
    const TTokoTransaksi toko = services().CariGudang(keyword.isEmpty() ? edtToko->text() : keyword);
    // A null idgudang, as from a search that found or picked nothing, leaves the lookup as it was.
    if (!toko.idgudang.isNull())
        edtToko->setLookup(toko.idgudang, toko.nama);
}

void TfrmSettingProgram::ShowLogo()
{
    QPixmap picture;
    // Empty or undecodable logo bytes clear the picture; otherwise it is scaled to fit the frame,
    // keeping its proportions.
    if (!m_logo.isEmpty() && picture.loadFromData(m_logo)) {
        imgLogo->setPixmap(picture.scaled(imgLogo->contentsRect().size(), Qt::KeepAspectRatio,
                                          Qt::SmoothTransformation));
    } else {
        imgLogo->clear();
    }
}

void TfrmSettingProgram::PageChanged(int index)
{
    // Only an empty path is filled, so a chosen path is never replaced; the filled default is
    // saved with the rest on OK.
    if (index == PageUmum && edtAppAkuntansi->text().isEmpty())
        edtAppAkuntansi->setText(DefaultAppAkuntansi);
}

QString TfrmSettingProgram::ChooseFile(const QString &caption, const QString &filter) const
{
    // The hook, when set, replaces the standard open-file dialog; const_cast only supplies the
    // parent widget.
    if (services().ChooseFile)
        return services().ChooseFile(const_cast<TfrmSettingProgram *>(this), caption, filter);
    return GetOpenFileName(const_cast<TfrmSettingProgram *>(this), caption, QString(), filter);
}

bool TfrmSettingProgram::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgLogo || watched == lblLogo) {
        // A click is a release of the left button on the logo or its caption; Space counts only on
        // the logo, which can take focus.
        const bool click = event->type() == QEvent::MouseButtonRelease
                           && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        const bool space = watched == imgLogo && event->type() == QEvent::KeyPress
                           && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
        if (click || space) {
            RunGuarded(this, [this] { imgLogoClick(); });
            // Returning true consumes the event; every other event goes on to the base dialog's
            // filter.
            return true;
        }
    }
    return TfrmDialog::eventFilter(watched, event);
}

void TfrmSettingProgram::done(int result)
{
    // A prefix the database refused is dropped with the window.
    if (qryNota->state() == TArDataset::dsEdit || qryNota->state() == TArDataset::dsInsert)
        qryNota->cancel();
    TfrmDialog::done(result);
}

int ShowSettingProgram()
{
    // Access is checked before the dialog is built, and RefuseAccess is called when the check
    // fails.
    if (!CheckHakAkses(3, haStatus))
        RefuseAccess();
    TfrmSettingProgram form(QApplication::activeWindow());
    // These four fields are cleared here and filled again from the settings on the first show.
    form.edtNamaKantor->clear();
    form.mmoAlamatKantor->clear();
    form.edtTelpKantor->clear();
    form.edtFaxKantor->clear();
    CenterOnMainWindow(&form);
    // Returns the result of the modal run.
    return ExecModal(&form);
}
