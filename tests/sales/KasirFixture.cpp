#include "KasirFixture.h"

#include "ScratchDatabase.h"

void SeedKasir(const ScratchDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO jabatan (id, nama) VALUES (1,'Pramuniaga')"));
    db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama, idjabatan) VALUES (1,'K1','Ani',1),"
                           "(2,'K2','Sari',1)"));
    db.exec(QStringLiteral("INSERT INTO user_level (idlevel, namalevel) VALUES (1,'Administrator')"));
    db.exec(QStringLiteral("INSERT INTO user (iduser, uname, nama, idkaryawan, pwd, idlevel, aktif) "
                           "VALUES (1,'kasir','Kasir',1,MD5(''),1,1)"));
    db.exec(QStringLiteral("INSERT INTO termin (idtermin, termin, hari, bulan, tahun) VALUES (1,'Tunai',0,0,0),"
                           "(2,'Kredit 7 Hari',7,0,0)"));
    db.exec(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama, idharga, hitungpoin, totalpoin) VALUES "
                           "(1,'Umum','Pelanggan Umum',1,0,0),(2,'P2','Budi',1,1,10)"));
    db.exec(QStringLiteral("INSERT INTO stoktaking_tipe (id, tipe) VALUES (2,'Adjusment')"));
}
