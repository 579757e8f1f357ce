/*
 * Prepares the benchmark database and its item catalogue: BukaDatabaseBench opens the scratch
 * database with the retail schema and installs form services whose rights check always passes, and
 * BuatKatalogBarang then fills warehouses, units, items, unit conversions, per-warehouse entries,
 * price levels and closing stock with set-based statements.
 */
#include "KatalogBarang.h"

#include "ArDB.h"
#include "ArFormServices.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"

#include <QStringList>


QString BukaDatabaseBench(ScratchDatabase &db, std::unique_ptr<TArDB> &dataModule)
{
    if (const QString e = db.open(); !e.isEmpty())
        return QStringLiteral("no test server: ") + e;
    if (const QString e = OpenRetailDatabase(db, dataModule); !e.isEmpty())
        return e;
    TFormServices services;
    // Every rights check returns true whatever the menu and right asked for.
    services.CheckHakAkses = [](int, int) { return true; };
    SetFormServices(services);
    return {};
}

void BuatKatalogBarang(const ScratchDatabase &db, int items)
{
    const QString n = QString::number(items);
    // Example for seq 12: code B0000012, barcode 899000000012, name "Sabun Pasir 12", cost 1012,
    // stock 12 % 40 - 5 = 7 in each of the three warehouses; foreign key checks are off while rows
    // go in and back on before ANALYZE; results of db.exec are not checked.
    for (const QString &s : QStringList{
             "SET FOREIGN_KEY_CHECKS=0",
             "DELETE FROM gudang", "DELETE FROM satuan",
             "INSERT INTO gudang (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang'),(3,'Cabang')",
             "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')",
             "INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan, hargapokok, multisatuan, limitstok) "
             "SELECT CONCAT('B', LPAD(seq, 7, '0')), CONCAT('K', seq), CONCAT('899', LPAD(seq, 9, '0')), "
             "CONCAT(ELT(1 + seq % 7, 'Kopi', 'Teh', 'Gula', 'Susu', 'Beras', 'Sabun', 'Mie'), ' ', "
             "ELT(1 + seq % 5, 'Bubuk', 'Celup', 'Pasir', 'Kental', 'Instan'), ' ', seq % 997), "
             "'Barang', 1, 1000 + seq % 500, 1, seq % 10 FROM seq_1_to_" + n,
             "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
             "SELECT kodebarang, 1, 2, 12, 1 FROM barang",
             "INSERT INTO barang_stok (kodebarang, idgudang) SELECT b.kodebarang, g.seq FROM barang b JOIN seq_1_to_3 g",
             "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) "
             "SELECT b.kodebarang, l.seq, 2000 - l.seq * 50, IF(l.seq = 4, 2, 1) FROM barang b JOIN seq_1_to_4 l",
             "INSERT INTO stokakhir (kodebarang, idgudang, stok) "
             "SELECT b.kodebarang, g.seq, CAST(SUBSTRING(b.kodebarang, 2) AS SIGNED) % 40 - 5 FROM barang b "
             "JOIN seq_1_to_3 g",
             "SET FOREIGN_KEY_CHECKS=1", "ANALYZE TABLE barang, barang_stok, barang_harga, stokakhir"})
        db.exec(s);
}
