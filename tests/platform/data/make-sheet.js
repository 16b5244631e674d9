// Writes sheet.xls and sst.xls, the legacy workbooks the reader tests read, and the compound files it refuses (run once with the npm package
// xlsx 0.18.5: `npm install xlsx@0.18.5 && node make-sheet.js`).
// The first sheet holds the cells every format must give; the second holds 300 filler rows, so
// the Workbook stream outgrows the compound file's mini stream. No text cell is empty.
const XLSX = require("xlsx");
const CFB = require("cfb");

const first = XLSX.utils.aoa_to_sheet([
  ["  张三", "广州\u{20000}测试", 13800138000],
  [1234.5, null, { t: "n", v: 45351, z: "yyyy-mm-dd" }],
]);
const filler = [];
for (let row = 1; row <= 300; ++row)
  filler.push([row, "填充行" + row, row * 1.5]);

const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, first, "数据");
XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet(filler), "填充");
XLSX.writeFile(book, "sheet.xls", { bookType: "biff8" });

// The same cells as shared strings (LABELSST): the SST record and, with 1 200 filler rows, the
// CONTINUE records after it.
const shared = XLSX.utils.book_new();
const moreFiller = [];
for (let row = 1; row <= 1200; ++row)
  moreFiller.push([row, "填充行" + row, row * 1.5]);
XLSX.utils.book_append_sheet(shared, first, "数据");
XLSX.utils.book_append_sheet(shared, XLSX.utils.aoa_to_sheet(moreFiller), "填充");
XLSX.writeFile(shared, "sst.xls", { bookType: "biff8", bookSST: true });

// Refused: a workbook holding an empty text cell (freexl opens it without a handle), one whose
// Workbook stream is small enough for the mini stream and lies there after another stream (freexl
// reads a workbook only from the mini stream's start), the compound
// file of a password-protected .xlsx, and one of another program.
const withEmptyText = XLSX.utils.book_new();
const emptyText = XLSX.utils.aoa_to_sheet(filler);
emptyText["B2"] = { t: "s", v: "" };
XLSX.utils.book_append_sheet(withEmptyText, emptyText, "空");
XLSX.writeFile(withEmptyText, "empty-text.xls", { bookType: "biff8" });

const small = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(small, XLSX.utils.aoa_to_sheet([["小", 1]]), "小");
XLSX.writeFile(small, "small.xls", { bookType: "biff8" });

const encrypted = CFB.utils.cfb_new();
CFB.utils.cfb_add(encrypted, "/EncryptionInfo", Buffer.alloc(200, 1));
CFB.utils.cfb_add(encrypted, "/EncryptedPackage", Buffer.alloc(5000, 7));
require("fs").writeFileSync("protected.xlsx", CFB.write(encrypted, { type: "buffer" }));

const other = CFB.utils.cfb_new();
CFB.utils.cfb_add(other, "/WordDocument", Buffer.alloc(5000, 3));
require("fs").writeFileSync("other.doc", CFB.write(other, { type: "buffer" }));
