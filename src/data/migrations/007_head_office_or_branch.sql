-- Version 5 to 6: a Thai tax invoice names whether the seller and the buyer are
-- the head office or which branch (five digits, 00000 the head office). The
-- settings row holds the seller's, each customer the buyer's; empty names none.
-- Rows stored before read as the head office where they carry a tax ID (a
-- business with one and no branch named is its own head office), and as none
-- otherwise (a private buyer has neither).

ALTER TABLE tconfig ADD COLUMN branch_no TEXT;
ALTER TABLE tcustomer ADD COLUMN customer_branch_no TEXT;
UPDATE tconfig SET branch_no = '00000' WHERE trim(coalesce(tax_id, '')) <> '';
UPDATE tcustomer SET customer_branch_no = '00000' WHERE trim(coalesce(customer_tax_id, '')) <> '';
