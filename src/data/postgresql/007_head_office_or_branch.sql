-- Twin of migrations/007_head_office_or_branch.sql: the seller's and the
-- customers' head office or branch, stored rows reading as the head office where
-- they carry a tax ID.
--
-- Differences the engine asks for, and why:
-- * The server expanded loadconfig's SELECT * when the view was made, so the
--   view is made again to give the new column too.

ALTER TABLE tconfig ADD COLUMN branch_no TEXT;
ALTER TABLE tcustomer ADD COLUMN customer_branch_no TEXT;
UPDATE tconfig SET branch_no = '00000' WHERE trim(coalesce(tax_id, '')) <> '';
UPDATE tcustomer SET customer_branch_no = '00000' WHERE trim(coalesce(customer_tax_id, '')) <> '';
CREATE OR REPLACE VIEW loadconfig AS
    SELECT * FROM tconfig ORDER BY row_id LIMIT 1;
