/*
 * Holds static tables of the program's menu actions and of the ribbon that shows them. MenuEntries
 * lists each action with its caption, category, shortcut, gate, menu numbers and standard icon.
 * RibbonPages groups actions into pages and toolbars, naming each only by its action name, so the
 * two lists are tied by those names alone. Each of the 57 entries appears on exactly one ribbon
 * page.
 */
#include "MenuEntries.h"

namespace {

// Category captions; each entry carries one of these as its category.
const QString kPengguna = QStringLiteral("1. Pengguna");
const QString kSetup = QStringLiteral("2. Setup");
const QString kBarang = QStringLiteral("3. Barang");
const QString kTransaksi = QStringLiteral("4. Transaksi");
const QString kLaporan = QStringLiteral("5. Laporan");
const QString kPanduan = QStringLiteral("6. Panduan");
const QString kAkuntansi = QStringLiteral("7. Akuntansi");
const QString kUtility = QStringLiteral("8. Utility");

// Action names and shortcuts are taken as Latin-1, captions as UTF-8.
TMenuEntry entry(const char *name, const char *caption, const QString &category, const char *shortcut,
                 NMenuGate gate, int menu, int menu2, QStyle::StandardPixmap icon)
{
    // The brace order must match TMenuEntry's fields: name, caption, category, shortcut, gate, the
    // two menu numbers, icon.
    return {QLatin1String(name), QString::fromUtf8(caption), category, QLatin1String(shortcut), gate, menu, menu2, icon};
}

// Fixes the gate to mgMenu, defaulting to an empty shortcut and a second menu of 0; most entries
// are made this way.
TMenuEntry gated(const char *name, const char *caption, const QString &category, int menu,
                 QStyle::StandardPixmap icon, const char *shortcut = "", int menu2 = 0)
{
    return entry(name, caption, category, shortcut, mgMenu, menu, menu2, icon);
}

// The caption becomes a QString and the buttons are kept in the order listed.
TRibbonToolbar toolbar(const char *caption, std::initializer_list<TRibbonButton> buttons)
{
    return {QString::fromUtf8(caption), buttons};
}

// Pairs an action name with an optional caption; only five buttons pass one: Hutang, Piutang,
// Pelanggan, Supplier and Statistik.
TRibbonButton b(const char *action, const char *caption = "")
{
    return {QLatin1String(action), QString::fromUtf8(caption)};
}

} // namespace

const QList<TMenuEntry> &MenuEntries()
{
    using S = QStyle;
    // Built once on the first call and kept for the program's run, so the returned reference stays
    // valid. Entries made with entry bring a gate of their own and menu 0. Several menu numbers
    // are shared: 16 by Penyesuaian Stok and Konsinyasi, 30 by Pembayaran Hutang and Data Hutang,
    // 31 by Penerimaan Piutang and Data Piutang, 36 by Data Jurnal and Akuntansi, and 39 by Poin
    // and Penukaran Poin. Kasir POS, Penjualan and Pembelian also carry second menus 21, 25 and
    // 23.
    static const QList<TMenuEntry> entries{
        entry("_Login", "Login", kPengguna, "Ctrl+F1", mgLoggedOut, 0, 0, S::SP_DialogYesButton),
        entry("_Logout", "Logout", kPengguna, "Ctrl+F2", mgLoggedIn, 0, 0, S::SP_DialogNoButton),
        gated("_UserLevel", "Level Pengguna", kPengguna, 2, S::SP_FileDialogListView),
        gated("_User", "Pengguna", kPengguna, 1, S::SP_DirHomeIcon),
        entry("_GantiPassword", "Ganti Password", kPengguna, "", mgLoggedIn, 0, 0, S::SP_DialogResetButton),
        gated("_Setting", "Program", kPengguna, 3, S::SP_FileDialogDetailedView),
        entry("_SettingDB", "Database", kPengguna, "", mgAlways, 0, 0, S::SP_DriveNetIcon),
        entry("_Keluar", "Keluar", kPengguna, "", mgAlways, 0, 0, S::SP_DialogCloseButton),
        entry("_SettingDBAkuntansi", "Database Akuntansi", kPengguna, "", mgFree, 0, 0, S::SP_DriveHDIcon),
        gated("_Jabatan", "Jabatan", kSetup, 4, S::SP_FileDialogInfoView),
        gated("_Karyawan", "Karyawan", kSetup, 5, S::SP_DirHomeIcon),
        gated("_Pelanggan", "Pelanggan", kSetup, 6, S::SP_DirLinkIcon),
        gated("_Supplier", "Supplier", kSetup, 7, S::SP_DirClosedIcon),
        gated("_Gudang", "Tempat / Wadah", kSetup, 8, S::SP_DirIcon),
        gated("_Termin", "Termin", kSetup, 9, S::SP_FileDialogStart),
        gated("_Kategori", "Kategori", kSetup, 14, S::SP_FileDialogListView),
        gated("_Satuan", "Satuan", kSetup, 10, S::SP_FileIcon),
        gated("_Merk", "Merk", kSetup, 11, S::SP_FileLinkIcon),
        gated("_Tipe", "Tipe", kSetup, 12, S::SP_FileDialogContentsView),
        gated("_Bank", "Bank", kSetup, 13, S::SP_DriveHDIcon),
        gated("_Barter", "Barter", kSetup, 42, S::SP_BrowserReload),
        gated("_Barang", "Barang", kBarang, 15, S::SP_FileDialogNewFolder),
        gated("_PenyesuaianStok", "Penyesuaian Stok", kBarang, 16, S::SP_FileDialogDetailedView),
        gated("_MutasiStok", "Mutasi Stok", kBarang, 17, S::SP_ArrowRight),
        gated("_AktifitasBarang", "Aktifitas Barang", kBarang, 18, S::SP_FileDialogInfoView),
        gated("_KartuStok", "Kartu Stok", kBarang, 19, S::SP_FileDialogContentsView),
        gated("_BarangKonsinyasi", "Konsinyasi", kBarang, 16, S::SP_DirOpenIcon),
        gated("_DaftarBarang", "Daftar Barang", kBarang, 40, S::SP_FileDialogListView),
        gated("_PenjualanPOS", "Kasir POS", kTransaksi, 20, S::SP_ComputerIcon, "Ctrl+P", 21),
        gated("_PenjualanBarang", "Penjualan", kTransaksi, 24, S::SP_ArrowUp, "Ctrl+J", 25),
        gated("_PembelianBarang", "Pembelian", kTransaksi, 22, S::SP_ArrowDown, "Ctrl+B", 23),
        gated("_ReturJual", "Retur Jual", kTransaksi, 26, S::SP_ArrowBack),
        gated("_ReturBeli", "Retur Beli", kTransaksi, 27, S::SP_ArrowForward),
        gated("_PembayaranHutang", "Pembayaran Hutang", kTransaksi, 30, S::SP_DialogSaveButton),
        gated("_PenerimaanPiutang", "Penerimaan Piutang", kTransaksi, 31, S::SP_DialogOpenButton),
        gated("_DataHutang", "Data Hutang", kTransaksi, 30, S::SP_FileDialogListView),
        gated("_DataPiutang", "Data Piutang", kTransaksi, 31, S::SP_FileDialogListView),
        gated("_Reminder", "Reminder", kTransaksi, 32, S::SP_MessageBoxInformation, "Ctrl+R"),
        gated("_PenukaranBarangPembeli", "Pelanggan", kTransaksi, 28, S::SP_BrowserReload),
        gated("_PenukaranBarangSupplier", "Supplier", kTransaksi, 29, S::SP_BrowserReload),
        gated("_Poin", "Poin", kTransaksi, 39, S::SP_DialogApplyButton),
        gated("_DataPenukaranPoin", "Penukaran Poin", kTransaksi, 39, S::SP_FileDialogListView),
        gated("_ArusKas", "Arus Kas", kTransaksi, 43, S::SP_DriveFDIcon),
        gated("_DataPOJual", "Order Pelanggan", kTransaksi, 45, S::SP_FileDialogNewFolder),
        gated("_DataPOBeli", "Order Supplier", kTransaksi, 44, S::SP_FileDialogNewFolder),
        gated("_LaporanStok", "Laporan Stok", kLaporan, 33, S::SP_FileDialogContentsView, "Ctrl+L"),
        gated("_LaporanMarginKotor", "Laporan Transaksi", kLaporan, 34, S::SP_FileDialogDetailedView),
        gated("_CetakBarcode", "Cetak Barcode", kLaporan, 35, S::SP_FileIcon),
        gated("_Forecast", "Forecast", kLaporan, 38, S::SP_ArrowUp),
        entry("_LaporanKasir", "Laporan Kasir", kLaporan, "", mgFree, 0, 0, S::SP_ComputerIcon),
        entry("_About", "Tentang Program", kPanduan, "F1", mgFree, 0, 0, S::SP_MessageBoxQuestion),
        gated("_DataJurnal", "Data Jurnal", kAkuntansi, 36, S::SP_FileDialogListView),
        gated("_JurnalSetting", "Jurnal Setting", kAkuntansi, 37, S::SP_FileDialogDetailedView),
        gated("_Akuntansi", "Akuntansi", kAkuntansi, 36, S::SP_DesktopIcon),
        gated("_PenyesuaianHargaPokok", "Harga Pokok", kUtility, 46, S::SP_BrowserReload),
        gated("_PenyesuaianStokMinus", "Stok Minus", kUtility, 47, S::SP_BrowserReload),
        gated("_Monitoring", "Monitoring", kUtility, 48, S::SP_DriveNetIcon),
    };
    return entries;
}

const QList<TRibbonPage> &RibbonPages()
{
    // Also built once on first call: eight pages with 23 toolbars in all. The toolbar holding only
    // _Keluar has an empty caption.
    static const QList<TRibbonPage> pages{
        {QStringLiteral("Akses Pengguna"),
         {toolbar("Akses", {b("_Logout"), b("_Login")}),
          toolbar("", {b("_Keluar")}),
          toolbar("Pengguna/User", {b("_User"), b("_GantiPassword"), b("_UserLevel")}),
          toolbar("Personalia", {b("_Karyawan"), b("_Jabatan")}),
          toolbar("Koneksi/Network", {b("_SettingDB"), b("_Setting"), b("_SettingDBAkuntansi")})}},
        {QStringLiteral("Setup"),
         {toolbar("Pengaturan", {b("_Satuan"), b("_Kategori"), b("_Termin"), b("_Gudang"), b("_Merk"), b("_Tipe"),
                                 b("_Barter")}),
          toolbar("Mitra", {b("_Bank"), b("_Supplier"), b("_Pelanggan")})}},
        {QStringLiteral("Stok Barang"),
         {toolbar("Stok Barang", {b("_Barang"), b("_PenyesuaianStok"), b("_MutasiStok"), b("_AktifitasBarang"),
                                  b("_KartuStok"), b("_BarangKonsinyasi")}),
          toolbar("Laporan", {b("_DaftarBarang")})}},
        {QStringLiteral("Transaksi"),
         {toolbar("Pencatatan", {b("_PenjualanPOS"), b("_PenjualanBarang"), b("_PembelianBarang")}),
          toolbar("Retur", {b("_ReturBeli"), b("_ReturJual")}),
          toolbar("Pembayaran / Penerimaan", {b("_PembayaranHutang", "Hutang"), b("_PenerimaanPiutang", "Piutang"),
                                              b("_DataHutang"), b("_DataPiutang")}),
          toolbar("Reminder", {b("_Reminder")}),
          toolbar("Penukaran", {b("_PenukaranBarangPembeli"), b("_PenukaranBarangSupplier")}),
          toolbar("Reward", {b("_Poin"), b("_DataPenukaranPoin")}),
          toolbar("Order", {b("_DataPOJual", "Pelanggan"), b("_DataPOBeli", "Supplier")})}},
        {QStringLiteral("Laporan"),
         {toolbar("Laporan", {b("_LaporanStok"), b("_LaporanMarginKotor"), b("_CetakBarcode"),
                              b("_Forecast", "Statistik"), b("_LaporanKasir")})}},
        {QStringLiteral("Akuntansi"),
         {toolbar("Jurnal", {b("_DataJurnal"), b("_JurnalSetting")}),
          toolbar("App", {b("_Akuntansi")}),
          toolbar("Arus Kas", {b("_ArusKas")})}},
        {QStringLiteral("Utility"),
         {toolbar("Penyesuaian", {b("_PenyesuaianHargaPokok"), b("_PenyesuaianStokMinus")}),
          toolbar("API", {b("_Monitoring")})}},
        {QStringLiteral("Panduan"), {toolbar("Panduan Aplikasi", {b("_About")})}},
    };
    return pages;
}
