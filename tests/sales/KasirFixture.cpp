/*
 * Supplies shared pieces for cash-register sale tests: reference rows that a sale needs, a hook
 * that kills a connection at chosen statements, and a builder for basket lines.
 */
#include "KasirFixture.h"

#include "ArConnection.h"
#include "ScratchDatabase.h"

#include <QSqlQuery>
#include <QTest>

// Uses fixed ids, so the tables must not already hold these ids; a second call on the same
// database would repeat keys.
void SeedKasir(const ScratchDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO jabatan (id, nama) VALUES (1,'Pramuniaga')"));
    db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama, idjabatan) VALUES (1,'K1','Ani',1),"
                           "(2,'K2','Sari',1)"));
    db.exec(QStringLiteral("INSERT INTO user_level (idlevel, namalevel) VALUES (1,'Administrator')"));
    // Both users get MD5('') as their password hash, so an empty password matches them.
    db.exec(QStringLiteral("INSERT INTO user (iduser, uname, nama, idkaryawan, pwd, idlevel, aktif) "
                           "VALUES (1,'kasir','Kasir',1,MD5(''),1,1),(2,'sari','Sari Kasir',2,MD5(''),1,1)"));
    db.exec(QStringLiteral("INSERT INTO termin (idtermin, termin, hari, bulan, tahun) VALUES (1,'Tunai',0,0,0),"
                           "(2,'Kredit 7 Hari',7,0,0)"));
    db.exec(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama, idharga, hitungpoin, totalpoin) VALUES "
                           "(1,'Umum','Pelanggan Umum',1,0,0),(2,'P2','Budi',1,1,10)"));
    db.exec(QStringLiteral("INSERT INTO stoktaking_tipe (id, tipe) VALUES (2,'Adjusment')"));
}

void KillAtCommitAndLookUp(TArConnection *c, const ScratchDatabase &db, bool committed)
{
    // Asks the server for c's own connection id through c, then issues KILL through db's separate
    // connection, which is still alive after the kill.
    const auto kill = [c, &db] {
        QSqlQuery self(c->database());
        QVERIFY(self.exec(QStringLiteral("SELECT CONNECTION_ID()")) && self.next());
        db.exec(QStringLiteral("KILL CONNECTION ") + self.value(0).toString());
    };
    // When committed, the hook runs the COMMIT itself before killing, so the save is stored but c
    // never gets an answer. Otherwise the kill comes before the COMMIT runs. Sale lookups
    // (statements starting "SELECT COUNT(*) FROM jual") are killed too.
    c->setBeforeStatement([c, committed, kill](const QString &sql) {
        if (TArConnection::endsWithCommit(sql)) {
            if (committed) {
                QSqlQuery commit(c->database());
                QVERIFY(commit.exec(sql));
            }
            kill();
        } else if (sql.startsWith(u"SELECT COUNT(*) FROM jual")) {
            kill();
        }
    });
}

TBarisKeranjang BarisKasir(int nourut, const QString &kode, const QString &qty, int satuan, const QString &harga)
{
    TBarisKeranjang b;
    b.kodebarang = kode;
    b.nourut = nourut;
    b.namabarang = QStringLiteral("Barang ") + kode;
    b.qty = TDecimal::fromString(qty);
    b.qtyada = 100;
    b.idsatuan = satuan;
    b.satuan = satuan == 2 ? QStringLiteral("Box") : QStringLiteral("Pcs");
    b.hargajual = TDecimal::fromString(harga);
    // The per-piece price divides a box price by 12: for example, a box at 30000 gives 2500.
    b.hargajualtemp = satuan == 2 ? b.hargajual / 12 : b.hargajual;
    // The line total is qty times the line-unit price: for example, 3 boxes at 30000 give 90000.
    b.subtotal = b.qty * b.hargajual;
    b.grup = kode == u"J" ? QStringLiteral("Jasa") : QStringLiteral("Barang");
    return b;
}
