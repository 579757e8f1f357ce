/*
 * Connects the finance windows to the main window by action name, so that choosing a menu or
 * toolbar action runs the matching show routine. Routines that take arguments or return a value
 * are wrapped in lambdas. The accounting connection dialog is also handed to
 * SetDialogKoneksiAkuntansi, for use when that connection has to be set up again.
 */
#include "FinanceModules.h"

#include "ApiMonitoringUnit.h"
#include "ArModules.h"
#include "DataJurnalPendingUnit.h"
#include "JurnalSettingUnit.h"
#include "KasUnit.h"
#include "KoneksiAkuntansi.h"
#include "SettingDBAkuntansiForm.h"
#include "LaporanBarangUnit.h"
#include "LaporanTransaksiUnit.h"
#include "DataPelunasanUnit.h"
#include "DataHutangPiutangUnit.h"
#include "ReminderUnit.h"

void RegisterFinanceModules()
{
    RegisterModule(QStringLiteral("_DataJurnal"), ShowDataJurnalPending);
    RegisterModule(QStringLiteral("_JurnalSetting"), ShowJurnalSetting);
    RegisterModule(QStringLiteral("_SettingDBAkuntansi"), [] { ShowSettingDBAkuntansi(); });
    RegisterModule(QStringLiteral("_Monitoring"), [] { ShowApiMonitoring(); });
    RegisterModule(QStringLiteral("_ArusKas"), ShowKas);
    // ShowSettingDBAkuntansi serves both the menu item and the reconnect path.
    SetDialogKoneksiAkuntansi(ShowSettingDBAkuntansi);
    RegisterModule(QStringLiteral("_LaporanMarginKotor"), [] { ShowLaporanMarginKotor(); });
    RegisterModule(QStringLiteral("_CetakBarcode"), [] { ShowCetakBarcode(); });
    RegisterModule(QStringLiteral("_DaftarBarang"), [] { ShowLapDaftarBarang(); });
    RegisterModule(QStringLiteral("_Forecast"), [] { ShowLapForecast(); });
    RegisterModule(QStringLiteral("_PembayaranHutang"), ShowDataPembayaranHutang);
    RegisterModule(QStringLiteral("_PenerimaanPiutang"), ShowDataPenerimaanPiutang);
    RegisterModule(QStringLiteral("_DataHutang"), ShowDataHutang);
    RegisterModule(QStringLiteral("_DataPiutang"), ShowDataPiutang);
    // The same reminder is opened in two ways, with "MenuUtama" from the menu and with an empty
    // QString on login, so its caller is told apart.
    RegisterModule(QStringLiteral("_Reminder"), [] { ShowReminderHutangPiutang(QStringLiteral("MenuUtama")); });
    RegisterModule(QStringLiteral("_ReminderLogin"), [] { ShowReminderHutangPiutang(QString()); });
}
