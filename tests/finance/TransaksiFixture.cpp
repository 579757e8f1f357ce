#include "TransaksiFixture.h"

#include "ArConnection.h"
#include "ArSqlText.h"

// Warehouses 1 Etalase, 2 Gudang Stok, 3 Cabang; units 1 Pcs, 2 Box.
// Items A, B, C (Barang), T "TT Aki Bekas" (Barang), J (Jasa).
//
// Sales (line: item qty @price, per-unit line discount, cost):
//   JL1 Feb 3, Budi, wh 1, cash, staff Andi
//       1 A 2 @100 disknominal 5, cost 60   190, margin 70
//       2 B 3 @50  disknilai 2,   cost 30   144, margin 54
//       3 A 1 @100,               cost 60   100, margin 40
//       subtotal 434, 10% = 43.4, disknilai 6.6, tax 38.4, freight 10
//       total 434-43.4-6.6 = 384; with tax 422.4; with freight 432.4
//   JL2 Feb 10, Sari, wh 2, credit, staff Dewi
//       1 T 1 @20, cost 15   20, margin 5
//       2 J 1 @200 disknilai 10, cost 0   190, margin 190
//       subtotal 210 = total; received 110 (cash) -> 100 open
//   JL3 Jan 20, Budi, credit, 100, received in full by transfer (Feb 5)
//   RJ1 Feb 12 returns 1 B of JL1 (stock card 30; sold at 48, margin 18);
//   PP1 Feb 14 exchanges 1 A of JL1 like for like (in at 60 to warehouse 3,
//   out at 60 from warehouse 1).
//   PST.PPL202600000002 Feb 16 takes 1 C of Budi back at 80 (no sale) and
//   gives 1 A at 100 from warehouse 1: 20 given beyond what came back.
// Purchases:
//   BL1 Feb 2, PT Maju, wh 1, cash: A 10 @60, B 10 @40 (selling price 55)
//       subtotal 1000, 5% = 50, tax 95, freight 20; total 1045, with freight 1065
//   BL2 Feb 20, CV Jaya, wh 2, credit: A 5 @60 (status TT); disknilai 10;
//       total 290, paid 90 in cash Feb 25 -> 200 open
//   BL0 Jan 15, PT Maju, credit, 500, unpaid
//   BL3 Jan 10, PT Maju, credit, 1000 with freight 50, paid 1050 by transfer
//       Jan 20 (as the payment window offers it) -> settled
//   RB1 Feb 22 returns 2 B of BL1.
// Cash book: Feb 4 in 25 (cash), Feb 6 out 15 (cash), Feb 7 in 1000 (bank).
void IsiTransaksiFixture(TArConnection *c)
{
    c->exec(TSqlText("SET FOREIGN_KEY_CHECKS=0"));
    c->exec(TSqlText("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) VALUES "
                     "('A','A','Aki Kering','Barang',1,60),('B','B','Busi','Barang',1,30),"
                     "('C','C','Cat Semprot','Barang',1,50),('T','T','TT Aki Bekas','Barang',1,15),('J','J','Jasa Servis','Jasa',1,0)"));
    c->exec(TSqlText("INSERT INTO pelanggan (idpelanggan, noktp, nama, alamat) VALUES "
                     "(1,'1','Budi','Jl. Mawar 1'),(2,'2','Sari','Jl. Melati 2')"));
    c->exec(TSqlText("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Andi'),(2,'K2','Dewi')"));
    c->exec(TSqlText("INSERT INTO jabatan (id, nama) VALUES (1,'Mekanik')"));
    c->exec(TSqlText("INSERT INTO supplier (idsupplier, nama, alamat) VALUES (1,'PT Maju','Jl. Raya 3'),"
                     "(2,'CV Jaya','Jl. Raya 4')"));
    c->exec(TSqlText("INSERT INTO termin (idtermin, termin, hari) VALUES (1,'Tunai',0),(2,'30 Hari',30) "
                     "ON DUPLICATE KEY UPDATE termin=VALUES(termin)"));
    c->exec(TSqlText(
        "INSERT INTO jual (nonota, nofaktur, tanggal, idkaryawan, idpelanggan, idgudang, idtermin, jatuhtempo, subtotal, "
        "diskpersen, disknominal, disknilai, pajakpersen, pajaknominal, diskabcnominal, pembulatan, biayaangkut) VALUES "
        "('JL1','F1','2026-02-03',1,1,1,1,'2026-02-03',434,10,43.4,6.6,10,38.4,0,0,10),"
        "('JL2','F2','2026-02-10',2,2,2,2,'2026-03-12',210,0,0,0,0,0,0,0,0),"
        "('JL3','F3','2026-01-20',1,1,1,2,'2026-02-19',100,0,0,0,0,0,0,0,0)"));
    c->exec(TSqlText(
        "INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, hargajual, diskpersen, "
        "disknominal, disknilai, diskabcnominal, hargapokok) VALUES "
        "('JL1',1,'A','Aki Kering',2,1,100,0,5,0,0,60),('JL1',2,'B','Busi',3,1,50,0,0,2,0,30),"
        "('JL1',3,'A','Aki Kering',1,1,100,0,0,0,0,60),"
        "('JL2',1,'T','TT Aki Bekas',1,1,20,0,0,0,0,15),('JL2',2,'J','Jasa Servis',1,1,200,0,0,10,0,0),"
        "('JL3',1,'A','Aki Kering',1,1,100,0,0,0,0,60)"));
    c->exec(TSqlText("INSERT INTO jualstaff (nonota, idkaryawan, idjabatan) VALUES ('JL1',1,1),('JL2',2,1)"));
    c->exec(TSqlText("INSERT INTO penerimaan (idpenerimaan, tanggal, idpelanggan) VALUES "
                     "('PN1','2026-02-15',2),('PN2','2026-02-05',1)"));
    c->exec(TSqlText("INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, nonota, saldo, bayar) VALUES "
                     "('PN1',1,'JL2',110,110),('PN2',1,'JL3',100,100)"));
    c->exec(TSqlText("INSERT INTO penerimaan_terbayar (idpenerimaan, nourut, saldo, metodebayar) VALUES "
                     "('PN1',1,110,'Cash'),('PN2',1,100,'Transfer')"));
    c->exec(TSqlText("INSERT INTO returjual (noreturjual, tanggal, nonota, idkaryawan, idgudangretur) VALUES "
                     "('RJ1','2026-02-12','JL1',1,1)"));
    c->exec(TSqlText("INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES ('RJ1','B',1,1)"));
    c->exec(TSqlText("INSERT INTO penukaran_pelanggan (nopenukaranpelanggan, nopenjualan, idpelanggan, penukaran, "
                     "tglpenukaran, idgudangstandart, idgudangbs, idkaryawan) VALUES "
                     "('PP1','JL1',1,1,'2026-02-14',1,3,2),('PST.PPL202600000002','',1,1,'2026-02-16',1,3,2)"));
    c->exec(TSqlText("INSERT INTO penukaran_pelanggan_bs (nopenukaranpelanggan, kodebarang, nourut, idsatuan, qty, harga) "
                     "VALUES ('PP1','A',1,1,1,60),('PST.PPL202600000002','C',1,1,1,80)"));
    c->exec(TSqlText("INSERT INTO penukaran_pelanggan_standart (nopenukaranpelanggan, kodebarang, nourut, idsatuan, qty, "
                     "harga) VALUES ('PP1','A',1,1,1,60),('PST.PPL202600000002','A',2,1,1,100)"));
    // As the stock routines write them: the return in; the exchange's
    // damaged goods in to warehouse 3 and the replacement out of warehouse 1.
    c->exec(TSqlText("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, "
                     "stok_out, harga_out, jenistransaksi) VALUES "
                     "('B',1,1,'RJ1','2026-02-12',1,30,0,0,6),('A',3,1,'PP1','2026-02-14',1,60,0,0,9),"
                     "('A',1,1,'PP1','2026-02-14',0,0,1,60,10),"
                     "('C',3,1,'PST.PPL202600000002','2026-02-16',1,80,0,0,9),"
                     "('A',1,2,'PST.PPL202600000002','2026-02-16',0,0,1,100,10)"));
    c->exec(TSqlText(
        "INSERT INTO beli (nofaktur, nonota, tanggal, idsupplier, idgudang, idtermin, jatuhtempo, subtotal, diskpersen, "
        "disknominal, disknilai, diskabcnominal, pajakpersen, pajaknominal, biayaangkut) VALUES "
        "('BL1','SUP-1','2026-02-02',1,1,1,'2026-02-02',1000,5,50,0,0,10,95,20),"
        "('BL2','SUP-2','2026-02-20',2,2,2,'2026-03-22',300,0,0,10,0,0,0,0),"
        "('BL0','SUP-0','2026-01-15',1,1,2,'2026-02-14',500,0,0,0,0,0,0,0),"
        "('BL3','SUP-3','2026-01-10',1,1,2,'2026-02-09',1000,0,0,0,0,0,0,50)"));
    c->exec(TSqlText(
        "INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, idsatuan, hargabeli, hargajual, status) "
        "VALUES ('BL1',1,'A','Aki Kering',10,1,60,110,'-'),('BL1',2,'B','Busi',10,1,40,55,'-'),"
        "('BL2',1,'A','Aki Kering',5,1,60,110,'TT'),('BL0',1,'B','Busi',12.5,1,40,55,'-')"));
    c->exec(TSqlText("INSERT INTO pembayaran (idpembayaran, tanggal, idsupplier) VALUES ('PB1','2026-02-25',2),"
                     "('PB0','2026-01-20',1)"));
    c->exec(TSqlText("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo, bayar) VALUES "
                     "('PB1',1,'BL2',90,90),('PB0',1,'BL3',1050,1050)"));
    c->exec(TSqlText("INSERT INTO pembayaran_terbayar (idpembayaran, nourut, saldo, metodebayar) VALUES "
                     "('PB1',1,90,'Cash'),('PB0',1,1050,'Transfer')"));
    c->exec(TSqlText("INSERT INTO returbeli (noreturbeli, tanggal, nofaktur, idgudang) VALUES "
                     "('RB1','2026-02-22','BL1',1)"));
    c->exec(TSqlText("INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan) VALUES ('RB1','B',2,1)"));
    c->exec(TSqlText("INSERT INTO aruskas (nomor, tanggal, masuk, keluar, iduser, idbank) VALUES "
                     "('K1','2026-02-04 09:00',25,0,1,0),('K2','2026-02-06 10:00',0,15,1,0),"
                     "('K3','2026-02-07 11:00',1000,0,1,1)"));
    c->exec(TSqlText("SET FOREIGN_KEY_CHECKS=1"));
}
