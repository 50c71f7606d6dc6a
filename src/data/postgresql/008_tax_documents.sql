-- Twin of migrations/008_tax_documents.sql: each document's type and state,
-- what a cancellation and a credit or debit note record, the value and line
-- count at issue, and the notes' number series in the settings. Invoices
-- stored before with lines count as issued at their stored value.
--
-- Differences the engine asks for, and why:
-- * Key columns compare by lower() on the server, as in 002_schema.sql.
-- * The server expanded loadconfig's SELECT * when the view was made, so the
--   view is made again to give the new columns too.

ALTER TABLE tinvoice_master ADD COLUMN doc_type TEXT NOT NULL DEFAULT 'INV' CHECK (doc_type IN ('INV', 'CN', 'DN'));
ALTER TABLE tinvoice_master ADD COLUMN doc_state TEXT NOT NULL DEFAULT 'draft' CHECK (doc_state IN ('draft', 'issued', 'cancelled'));
ALTER TABLE tinvoice_master ADD COLUMN issued_at TEXT;
ALTER TABLE tinvoice_master ADD COLUMN cancelled_at TEXT;
ALTER TABLE tinvoice_master ADD COLUMN cancel_reason TEXT;
ALTER TABLE tinvoice_master ADD COLUMN replaces_invoice_id VARCHAR(20) COLLATE "C";
ALTER TABLE tinvoice_master ADD COLUMN ref_invoice_id VARCHAR(20) COLLATE "C";
ALTER TABLE tinvoice_master ADD COLUMN ref_invoice_date DATE;
ALTER TABLE tinvoice_master ADD COLUMN ref_original_value DOUBLE PRECISION;
ALTER TABLE tinvoice_master ADD COLUMN ref_correct_value DOUBLE PRECISION;
ALTER TABLE tinvoice_master ADD COLUMN note_reason TEXT;
ALTER TABLE tinvoice_master ADD COLUMN issued_total DOUBLE PRECISION;
ALTER TABLE tinvoice_master ADD COLUMN issued_line_count INTEGER;

ALTER TABLE tconfig ADD COLUMN creditnote_prefix TEXT DEFAULT 'CN-';
ALTER TABLE tconfig ADD COLUMN startcreditnote_no TEXT DEFAULT '0000001';
ALTER TABLE tconfig ADD COLUMN debitnote_prefix TEXT DEFAULT 'DN-';
ALTER TABLE tconfig ADD COLUMN startdebitnote_no TEXT DEFAULT '0000001';

UPDATE tinvoice_master m
   SET doc_state = 'issued',
       issued_total = m.total_invoice,
       issued_line_count = (SELECT COUNT(*) FROM tinvoice_detail d WHERE lower(d.invoice_id) = lower(m.invoice_id))
 WHERE EXISTS (SELECT 1 FROM tinvoice_detail d WHERE lower(d.invoice_id) = lower(m.invoice_id));

CREATE INDEX tinvoice_master_reference ON tinvoice_master (lower(ref_invoice_id));

CREATE OR REPLACE VIEW loadconfig AS
    SELECT * FROM tconfig ORDER BY row_id LIMIT 1;
