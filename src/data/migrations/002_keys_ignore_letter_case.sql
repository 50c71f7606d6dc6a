-- Version 1 to 2: key and link columns compare without regard to ASCII letter
-- case (COLLATE NOCASE), in queries and in the unique indexes, and numbering gets
-- an index on (length(id), id) per numbered table.
--
-- SQLite cannot change a column's collation in place, so each table is made anew
-- and its rows copied with their rowids (the order in which the program lists
-- them). The views go first and come back last, as they name the tables. Ids
-- that differ only in letter case make a unique index fail: the whole step is
-- then undone and the file stays at version 1.

DROP VIEW IF EXISTS loadconfig;
DROP VIEW IF EXISTS getmaxcustomer;
DROP VIEW IF EXISTS getmaxproduct;
DROP VIEW IF EXISTS getmaxinvoice;

CREATE TABLE tcustomer_v2 (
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
);
INSERT INTO tcustomer_v2 (rowid, customer_id, customer_name, customer_address1, customer_person,
                          customer_tax_id, customer_email, customer_phone, customer_fax,
                          customer_discount, customer_payment)
    SELECT rowid, customer_id, customer_name, customer_address1, customer_person, customer_tax_id,
           customer_email, customer_phone, customer_fax, customer_discount, customer_payment
      FROM tcustomer;
DROP TABLE tcustomer;
ALTER TABLE tcustomer_v2 RENAME TO tcustomer;
CREATE UNIQUE INDEX tcustomer_key ON tcustomer (customer_id);
CREATE INDEX tcustomer_number ON tcustomer (length(customer_id), customer_id);

CREATE TABLE tcontact_v2 (
    contact_ID    INTEGER PRIMARY KEY,
    contact_name  TEXT,
    customer_id   VARCHAR(20) COLLATE NOCASE
);
INSERT INTO tcontact_v2 (contact_ID, contact_name, customer_id)
    SELECT contact_ID, contact_name, customer_id FROM tcontact;
DROP TABLE tcontact;
ALTER TABLE tcontact_v2 RENAME TO tcontact;
CREATE INDEX tcontact_customer ON tcontact (customer_id);

CREATE TABLE tproduct_v2 (
    product_id       VARCHAR(20) COLLATE NOCASE,
    product_name     VARCHAR(50),
    product_desc     VARCHAR(255),
    product_cost     INTEGER,
    product_price    INTEGER,
    product_uom      VARCHAR(50),
    product_taxable  BOOLEAN
);
INSERT INTO tproduct_v2 (rowid, product_id, product_name, product_desc, product_cost, product_price,
                         product_uom, product_taxable)
    SELECT rowid, product_id, product_name, product_desc, product_cost, product_price, product_uom,
           product_taxable
      FROM tproduct;
DROP TABLE tproduct;
ALTER TABLE tproduct_v2 RENAME TO tproduct;
CREATE UNIQUE INDEX tproduct_key ON tproduct (product_id);
CREATE INDEX tproduct_number ON tproduct (length(product_id), product_id);

CREATE TABLE tinvoice_master_v2 (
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
);
INSERT INTO tinvoice_master_v2 (rowid, invoice_id, issue_date, due_date, customer_id, customer_order_no,
                                method_shipping, method_payment, total_before_discount, total_discount,
                                total_after_discount, total_shipping, total_tax, total_invoice,
                                contact_name)
    SELECT rowid, invoice_id, issue_date, due_date, customer_id, customer_order_no, method_shipping,
           method_payment, total_before_discount, total_discount, total_after_discount, total_shipping,
           total_tax, total_invoice, contact_name
      FROM tinvoice_master;
DROP TABLE tinvoice_master;
ALTER TABLE tinvoice_master_v2 RENAME TO tinvoice_master;
CREATE UNIQUE INDEX tinvoice_master_key ON tinvoice_master (invoice_id);
CREATE INDEX tinvoice_master_number ON tinvoice_master (length(invoice_id), invoice_id);

CREATE TABLE tinvoice_detail_v2 (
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
INSERT INTO tinvoice_detail_v2 (rowid, item_id, invoice_id, item_name, item_qty, item_price,
                                item_discountperunit, item_netprice, item_extended, item_shipping,
                                item_vat, item_vatamt, item_uom, item_total, item_discountpercent)
    SELECT rowid, item_id, invoice_id, item_name, item_qty, item_price, item_discountperunit,
           item_netprice, item_extended, item_shipping, item_vat, item_vatamt, item_uom, item_total,
           item_discountpercent
      FROM tinvoice_detail;
DROP TABLE tinvoice_detail;
ALTER TABLE tinvoice_detail_v2 RENAME TO tinvoice_detail;
-- A line is its invoice and its product: an invoice holds a product once.
CREATE UNIQUE INDEX tinvoice_detail_key ON tinvoice_detail (invoice_id, item_id);

CREATE TABLE tpayment_v2 (
    payment_name  TEXT COLLATE NOCASE,
    payment_day   INTEGER
);
INSERT INTO tpayment_v2 (rowid, payment_name, payment_day)
    SELECT rowid, payment_name, payment_day FROM tpayment;
DROP TABLE tpayment;
ALTER TABLE tpayment_v2 RENAME TO tpayment;
CREATE UNIQUE INDEX tpayment_key ON tpayment (payment_name);

CREATE TABLE tshipping_v2 (
    shipping_name  TEXT COLLATE NOCASE
);
INSERT INTO tshipping_v2 (rowid, shipping_name) SELECT rowid, shipping_name FROM tshipping;
DROP TABLE tshipping;
ALTER TABLE tshipping_v2 RENAME TO tshipping;
CREATE UNIQUE INDEX tshipping_key ON tshipping (shipping_name);

CREATE VIEW loadconfig AS
    SELECT * FROM tconfig ORDER BY rowid LIMIT 1;
CREATE VIEW getmaxcustomer AS SELECT MAX(customer_id) AS maxcust FROM tcustomer;
CREATE VIEW getmaxproduct AS SELECT MAX(product_id) AS maxprod FROM tproduct;
CREATE VIEW getmaxinvoice AS SELECT MAX(invoice_id) AS maxinv FROM tinvoice_master;
