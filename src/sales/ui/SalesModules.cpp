#include "SalesModules.h"

#include "ArModules.h"
#include "DataJualUnit.h"
#include "LaporanKasirUnit.h"
#include "PenjualanPOSUnit.h"
#include "DataReturJualUnit.h"
#include "JualBarangUnit.h"
#include "ReturJualUnit.h"
#include "RewardUnit.h"
#include "TransBarterUnit.h"
#include "DataOrderPelangganUnit.h"
#include "DataPenukaranPoinUnit.h"
#include "KeranjangPOS.h"
#include "TransTukarPoinUnit.h"
#include "DataPenukaranBarangUnit.h"
#include "PenukaranBarangUnit.h"

void RegisterSalesModules()
{
    // Also what the main window opens for a cashier after the login.
    RegisterModule(QStringLiteral("_PenjualanPOS"), ShowPenjualanPOS);
    RegisterModule(QStringLiteral("_PenjualanBarang"), ShowDataJual);
    SetShowJualEntry([](const QVariant &key, bool penuh, const std::function<void()> &afterSave) {
        ShowJualBarang(key, penuh, afterSave);
    });
    RegisterModule(QStringLiteral("_LaporanKasir"), [] { ShowLaporanKasir(); });
    // The register's reprint and receipt layout pick the sale in the sale picker.
    SetPemilihJualPOS([] {
        TDataJual jual;
        return CariJual(QString(), QString(), QString(), jual) ? jual.nonota : QString();
    });
    RegisterModule(QStringLiteral("_ReturJual"), ShowDataReturJual);
    RegisterModule(QStringLiteral("_Barter"), [] { ShowTransBarter(); });
    RegisterModule(QStringLiteral("_Poin"), [] { ShowReward(); });
    RegisterModule(QStringLiteral("_DataPenukaranPoin"), ShowDataPenukaranPoin);
    // The invoice's Alt+P: the redemption dialog for the sale fills the
    // reward table; the invoice takes what it holds when the dialog closes.
    SetTukarPoinJual([](const QString &nonota, const QVariant &idpelanggan, QList<TRewardPOS> &reward) {
        ShowTransTukarPoinJual(nonota, idpelanggan);
        reward = BacaRewardDari(SqlName(QString::fromLatin1(TabelRewardPOS)) + TSqlText(" ORDER BY idx"));
        return true;
    });
    // A return picks its sale in the sale picker; the sales list opens the return.
    SetPilihJualRetur([](const QString &keyword) {
        TDataJual jual;
        return CariJual(keyword, QString(), QString(), jual) ? jual.nonota : QString();
    });
    SetShowReturJual([](const QString &nonota, const std::function<void()> &afterSave) {
        ShowReturJual(QVariant(), nonota, afterSave);
    });
    RegisterModule(QStringLiteral("_DataPOJual"), ShowDataOrderPelanggan);
    // The customer exchange picks its sale in the sale picker.
    RegisterModule(QStringLiteral("_PenukaranBarangPembeli"), [] { ShowDataPenukaranBarang(ppPelanggan); });
    SetPilihReferensiPenukaran(ppPelanggan, [](const QString &keyword, TPenukaranBarang &d) {
        TDataJual jual;
        if (!CariJual(keyword, QString(), QString(), jual))
            return false;
        d.noreferensi = d.notaTampil = jual.nonota;
        d.idpihak = jual.idpelanggan;
        d.namapihak = jual.namapelanggan;
        return true;
    });
}
