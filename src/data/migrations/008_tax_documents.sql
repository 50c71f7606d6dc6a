-- Version 7 to 8: a tax invoice once handed out is kept. Each document in
-- tinvoice_master says what it is and where it stands:
--   doc_type    'INV' a tax invoice, 'CN' a credit note, 'DN' a debit note
--   doc_state   'draft' (editable, deletable), 'issued' (printed, exported or
--               sent: read-only), 'cancelled' (kept with its number and lines)
--   issued_at / cancelled_at   when it happened (ISO date and time text)
--   cancel_reason              why it was cancelled
--   replaces_invoice_id        the cancelled invoice a replacement stands in for
--   ref_invoice_id / ref_invoice_date   a note's original invoice and its date
--   ref_original_value / ref_correct_value   that invoice's value and the
--               correct one; the note's own totals hold the difference (a
--               positive amount) and the VAT on it
--   note_reason                why the note was made
--   issued_total / issued_line_count   what the document held when issued, so
--               that a change of its lines afterwards can be found
-- Credit and debit notes are numbered in series of their own, beside the
-- invoice's in the settings.
--
-- Invoices stored before this step may have been handed out already, so those
-- with lines count as issued, at the value and line count they hold now; when
-- they were issued is not known. An invoice without lines was never a document
-- anyone received and stays a draft (it may still be deleted).

ALTER TABLE tinvoice_master ADD COLUMN doc_type TEXT NOT NULL DEFAULT 'INV' CHECK (doc_type IN ('INV', 'CN', 'DN'));
ALTER TABLE tinvoice_master ADD COLUMN doc_state TEXT NOT NULL DEFAULT 'draft' CHECK (doc_state IN ('draft', 'issued', 'cancelled'));
ALTER TABLE tinvoice_master ADD COLUMN issued_at TEXT;
ALTER TABLE tinvoice_master ADD COLUMN cancelled_at TEXT;
ALTER TABLE tinvoice_master ADD COLUMN cancel_reason TEXT;
ALTER TABLE tinvoice_master ADD COLUMN replaces_invoice_id VARCHAR(20) COLLATE NOCASE;
ALTER TABLE tinvoice_master ADD COLUMN ref_invoice_id VARCHAR(20) COLLATE NOCASE;
ALTER TABLE tinvoice_master ADD COLUMN ref_invoice_date DATE;
ALTER TABLE tinvoice_master ADD COLUMN ref_original_value REAL;
ALTER TABLE tinvoice_master ADD COLUMN ref_correct_value REAL;
ALTER TABLE tinvoice_master ADD COLUMN note_reason TEXT;
ALTER TABLE tinvoice_master ADD COLUMN issued_total REAL;
ALTER TABLE tinvoice_master ADD COLUMN issued_line_count INTEGER;

ALTER TABLE tconfig ADD COLUMN creditnote_prefix TEXT DEFAULT 'CN-';
ALTER TABLE tconfig ADD COLUMN startcreditnote_no TEXT DEFAULT '0000001';
ALTER TABLE tconfig ADD COLUMN debitnote_prefix TEXT DEFAULT 'DN-';
ALTER TABLE tconfig ADD COLUMN startdebitnote_no TEXT DEFAULT '0000001';

UPDATE tinvoice_master
   SET doc_state = 'issued',
       issued_total = total_invoice,
       issued_line_count = (SELECT COUNT(*) FROM tinvoice_detail d WHERE d.invoice_id = tinvoice_master.invoice_id)
 WHERE EXISTS (SELECT 1 FROM tinvoice_detail d WHERE d.invoice_id = tinvoice_master.invoice_id);

-- The notes against an invoice are found by its number.
CREATE INDEX tinvoice_master_reference ON tinvoice_master (ref_invoice_id);
