-- The Brimvale database: eight tables, the stored queries the program knows by
-- name, and the first rows of a fresh file. Dates are ISO text (YYYY-MM-DD),
-- money and percents REAL, yes/no INTEGER 0/1 declared BOOLEAN.
--
-- Key and link columns (ids, and the names a row refers to) compare without
-- regard to ASCII letter case, as the first platform did: INV-0000001 and
-- inv-0000001 are one invoice, in every query and in the unique indexes.
--
-- This file makes a new database at the newest schema version. Older files are
-- brought up to it by the numbered steps in migrations/, which must end with
-- the same tables, indexes and queries as this file (tst_schema_migration
-- compares the two, down to the text SQLite keeps of every table).
--
-- The schema version is the number of the newest step, migrations/NNN_*.sql;
-- the build reads it from the folder and the program writes it into a new file
-- (PRAGMA user_version), so it is written nowhere here.
--
-- A column that a step adds stands last in its table, after row_version, and is
-- written here the way SQLite's ALTER TABLE ... ADD COLUMN leaves it in a
-- migrated file: ", name TYPE ..." before the closing parenthesis. A column
-- written anywhere else makes a new file differ from a migrated one.

PRAGMA application_id = 1112690006;  -- 'BRMV': marks the file as ours

CREATE TABLE tcustomer (
    customer_id        VARCHAR(20) COLLATE NOCASE,
    customer_name      TEXT,
    customer_address1  TEXT,
    customer_person    TEXT,
    customer_tax_id    TEXT,
    customer_email     TEXT,
    customer_phone     TEXT,
    customer_fax       TEXT,
    customer_discount  INTEGER,
    customer_payment   TEXT COLLATE NOCASE
    , row_version INTEGER NOT NULL DEFAULT 0, customer_branch_no TEXT);
CREATE UNIQUE INDEX tcustomer_key ON tcustomer (customer_id);
-- Numbering finds the highest running number through this index (ids by length).
CREATE INDEX tcustomer_number ON tcustomer (length(customer_id), customer_id);

CREATE TABLE tcontact (
    contact_ID    INTEGER PRIMARY KEY,
    contact_name  TEXT,
    customer_id   VARCHAR(20) COLLATE NOCASE
);
CREATE INDEX tcontact_customer ON tcontact (customer_id);

CREATE TABLE tproduct (
    product_id       VARCHAR(20) COLLATE NOCASE,
    product_name     VARCHAR(50),
    product_desc     VARCHAR(255),
    product_cost     INTEGER,
    product_price    INTEGER,
    product_uom      VARCHAR(50),
    product_taxable  BOOLEAN
    , row_version INTEGER NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX tproduct_key ON tproduct (product_id);
CREATE INDEX tproduct_number ON tproduct (length(product_id), product_id);

-- Invoices, credit notes and debit notes: doc_type and doc_state say which and
-- where each stands; the columns after them hold a cancellation, a note's
-- reference and what the document held when issued (see migrations/008).
CREATE TABLE tinvoice_master (
    invoice_id             VARCHAR(20) COLLATE NOCASE,
    issue_date             DATE,
    due_date               DATE,
    customer_id            VARCHAR(20) COLLATE NOCASE,
    customer_order_no      VARCHAR(50),
    method_shipping        VARCHAR(20) COLLATE NOCASE,
    method_payment         VARCHAR(20) COLLATE NOCASE,
    total_before_discount  REAL,
    total_discount         REAL,
    total_after_discount   REAL,
    total_shipping         REAL,
    total_tax              REAL,
    total_invoice          REAL,
    contact_name           VARCHAR(50)
    , doc_type TEXT NOT NULL DEFAULT 'INV' CHECK (doc_type IN ('INV', 'CN', 'DN')),
      doc_state TEXT NOT NULL DEFAULT 'draft' CHECK (doc_state IN ('draft', 'issued', 'cancelled')),
      issued_at TEXT, cancelled_at TEXT, cancel_reason TEXT,
      replaces_invoice_id VARCHAR(20) COLLATE NOCASE,
      ref_invoice_id VARCHAR(20) COLLATE NOCASE, ref_invoice_date DATE,
      ref_original_value REAL, ref_correct_value REAL, note_reason TEXT,
      issued_total REAL, issued_line_count INTEGER);
CREATE UNIQUE INDEX tinvoice_master_key ON tinvoice_master (invoice_id);
CREATE INDEX tinvoice_master_number ON tinvoice_master (length(invoice_id), invoice_id);
-- The notes against an invoice are found by its number.
CREATE INDEX tinvoice_master_reference ON tinvoice_master (ref_invoice_id);

CREATE TABLE tinvoice_detail (
    item_id               VARCHAR(20) COLLATE NOCASE,
    invoice_id            VARCHAR(50) COLLATE NOCASE,
    item_name             VARCHAR(50),
    item_qty              INTEGER,
    item_price            REAL,
    item_discountperunit  REAL,
    item_netprice         REAL,
    item_extended         REAL,
    item_shipping         REAL,
    item_vat              BOOLEAN,
    item_vatamt           REAL,
    item_uom              VARCHAR(10),
    item_total            REAL,
    item_discountpercent  REAL
);
-- A line is its invoice and its product: an invoice holds a product once.
CREATE UNIQUE INDEX tinvoice_detail_key ON tinvoice_detail (invoice_id, item_id);
-- The browser's group rows: line count and sums per invoice in one ordered scan
-- of this index, without reading the table.
CREATE INDEX tinvoice_detail_sums
    ON tinvoice_detail (invoice_id, item_qty, item_extended, item_shipping, item_vatamt, item_total);
-- Each invoice's line count and sums, kept by the triggers below so that the
-- browser reads one row per invoice (see migrations/005). Lines without a number
-- are kept together under the empty text.
CREATE TABLE tinvoice_line_sums (
    invoice_id    VARCHAR(50) COLLATE NOCASE NOT NULL PRIMARY KEY,
    line_count    INTEGER NOT NULL,
    sum_qty       INTEGER,
    sum_extended  REAL,
    sum_shipping  REAL,
    sum_vatamt    REAL,
    sum_total     REAL
) WITHOUT ROWID;
-- Writing an invoice number into this view works its row out anew from its
-- lines: the count and sums over them as the aggregate gives them, and no row
-- when it has none left. The number's text is one of its lines' own.
CREATE VIEW tinvoice_line_sums_refresh AS SELECT invoice_id FROM tinvoice_line_sums WHERE 0;
CREATE TRIGGER tinvoice_line_sums_refresh INSTEAD OF INSERT ON tinvoice_line_sums_refresh
BEGIN
    DELETE FROM tinvoice_line_sums WHERE invoice_id = NEW.invoice_id;
    INSERT INTO tinvoice_line_sums (invoice_id, line_count, sum_qty, sum_extended, sum_shipping, sum_vatamt,
                                    sum_total)
        SELECT invoice_id, line_count, sum_qty, sum_extended, sum_shipping, sum_vatamt, sum_total
          FROM (SELECT coalesce(MIN(invoice_id), '') AS invoice_id, COUNT(*) AS line_count,
                       SUM(item_qty) AS sum_qty, SUM(item_extended) AS sum_extended,
                       SUM(item_shipping) AS sum_shipping, SUM(item_vatamt) AS sum_vatamt,
                       SUM(item_total) AS sum_total
                  FROM tinvoice_detail
                 WHERE invoice_id = NEW.invoice_id OR (invoice_id IS NULL AND NEW.invoice_id = ''))
         WHERE line_count > 0;
END;
-- Every insert, delete, and change of a line's number or summed column works
-- out the rows of the invoices it touches anew.
CREATE TRIGGER tinvoice_detail_sums_insert AFTER INSERT ON tinvoice_detail
BEGIN
    INSERT INTO tinvoice_line_sums_refresh (invoice_id) VALUES (coalesce(NEW.invoice_id, ''));
END;
CREATE TRIGGER tinvoice_detail_sums_delete AFTER DELETE ON tinvoice_detail
BEGIN
    INSERT INTO tinvoice_line_sums_refresh (invoice_id) VALUES (coalesce(OLD.invoice_id, ''));
END;
CREATE TRIGGER tinvoice_detail_sums_update
    AFTER UPDATE OF invoice_id, item_qty, item_extended, item_shipping, item_vatamt, item_total
    ON tinvoice_detail
BEGIN
    INSERT INTO tinvoice_line_sums_refresh (invoice_id) VALUES (coalesce(OLD.invoice_id, ''));
    INSERT INTO tinvoice_line_sums_refresh (invoice_id)
        SELECT coalesce(NEW.invoice_id, '')
         WHERE coalesce(NEW.invoice_id, '') <> coalesce(OLD.invoice_id, '') COLLATE NOCASE;
END;

CREATE TABLE tconfig (
    company_name       TEXT,
    address1           TEXT,
    tax_id             TEXT,
    email              TEXT,
    invoice_logo       TEXT,
    ad_info            TEXT,
    vat_name           TEXT,
    vat_rate           REAL,
    default_discount   REAL,
    uses_tax_all       BOOLEAN,
    format_price       TEXT,
    format_qty         TEXT,
    format_date        TEXT,
    font_name          TEXT,
    font_size          INTEGER,
    font_bold          BOOLEAN,
    invoice_prefix     TEXT,
    customer_prefix    TEXT,
    product_prefix     TEXT,
    startinvoice_no    TEXT,
    startcustomer_no   TEXT,
    startproduct_no    TEXT,
    invoice_header     TEXT,
    invoice_template1  TEXT,
    invoice_template2  TEXT,
    email_sender       TEXT,
    email_default      TEXT,
    email_subject      TEXT,
    email_host         TEXT,
    email_port         TEXT,
    email_authen       BOOLEAN,
    email_user         TEXT,
    email_pasword      TEXT
    , row_version INTEGER NOT NULL DEFAULT 0, branch_no TEXT,
      creditnote_prefix TEXT DEFAULT 'CN-', startcreditnote_no TEXT DEFAULT '0000001',
      debitnote_prefix TEXT DEFAULT 'DN-', startdebitnote_no TEXT DEFAULT '0000001',
      email_cc TEXT DEFAULT 'csemail@etax.teda.th', email_body TEXT,
      email_security TEXT DEFAULT 'STARTTLS' CHECK (email_security IN ('STARTTLS', 'TLS')));

CREATE TABLE tpayment (
    payment_name  TEXT COLLATE NOCASE,
    payment_day   INTEGER
);
CREATE UNIQUE INDEX tpayment_key ON tpayment (payment_name);

CREATE TABLE tshipping (
    shipping_name  TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX tshipping_key ON tshipping (shipping_name);

-- The records open in an editor, one row per record and desk (see migrations/003).
CREATE TABLE topen_record (
    record_table  TEXT NOT NULL COLLATE NOCASE,
    record_key    TEXT NOT NULL COLLATE NOCASE,
    user_name     TEXT,
    host_name     TEXT,
    process_id    INTEGER,
    opened_at     TEXT,
    PRIMARY KEY (record_table, record_key)
);

-- The highest running number stored per numbering series and prefix, so that a
-- number once stored is never given out again (see migrations/006).
CREATE TABLE tnumber_mark (
    series       TEXT NOT NULL,     -- the numbered table: tinvoice_master, tcustomer or tproduct
    prefix       TEXT NOT NULL,     -- the series' prefix as it was written
    last_number  INTEGER NOT NULL,  -- the highest running number stored under it
    PRIMARY KEY (series, prefix)
);

-- Stored queries without parameters are views, read like a table of their name.
CREATE VIEW loadconfig AS
    SELECT * FROM tconfig ORDER BY rowid LIMIT 1;
-- MAX over the key index: one look-up, not a scan of the table.
CREATE VIEW getmaxcustomer AS SELECT MAX(customer_id) AS maxcust FROM tcustomer;
CREATE VIEW getmaxproduct AS SELECT MAX(product_id) AS maxprod FROM tproduct;
CREATE VIEW getmaxinvoice AS SELECT MAX(invoice_id) AS maxinv FROM tinvoice_master;

-- Stored queries with positional parameters live in this catalogue.
CREATE TABLE tstored_query (
    query_name  TEXT PRIMARY KEY,
    query_text  TEXT NOT NULL
);
-- The six totals of one invoice. total_invoice is the lines' amount without
-- shipping: the program adds the shipping total to it.
INSERT INTO tstored_query VALUES ('gettotalinvoice',
'SELECT SUM(item_price * item_qty) AS total_before_discount,
        SUM(item_discountperunit * item_qty) AS total_discount,
        SUM(item_extended) AS total_after_discount,
        SUM(item_shipping) AS total_shipping,
        SUM(item_vatamt) AS total_vat,
        SUM(item_total) AS total_invoice
   FROM tinvoice_detail
  WHERE invoice_id = ?');
INSERT INTO tstored_query VALUES ('gethaveitemalready',
'SELECT COUNT(*) AS countitem FROM tinvoice_detail WHERE invoice_id = ? AND item_id = ?');

-- First rows. No settings row: a fresh file starts with the first-run settings.
INSERT INTO tshipping (shipping_name) VALUES ('TRUCK');
INSERT INTO tpayment (payment_name, payment_day) VALUES ('CASH', 0);
INSERT INTO tpayment (payment_name, payment_day) VALUES ('CREDIT 30', 30);
INSERT INTO tpayment (payment_name, payment_day) VALUES ('CREDIT 60', 60);
