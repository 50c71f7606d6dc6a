-- Version 8 to 9: what sending a tax invoice by e-mail needs beside the mail
-- settings the row had from the first version:
--   email_cc        the copy of every invoice sent; the timestamp service of the
--                   Electronic Transactions Development Agency, which stamps the
--                   invoice and passes it on to the Revenue Department
--   email_body      the message's template; empty for the program's own
--   email_security  how the connection to the mail server is encrypted: 'TLS'
--                   from the first byte (as on port 465) or 'STARTTLS' (as on 587)
-- A row stored before copies the timestamp service, and speaks TLS where its
-- port is 465 and STARTTLS otherwise, as the program did before it had a choice.

ALTER TABLE tconfig ADD COLUMN email_cc TEXT DEFAULT 'csemail@etax.teda.th';
ALTER TABLE tconfig ADD COLUMN email_body TEXT;
ALTER TABLE tconfig ADD COLUMN email_security TEXT DEFAULT 'STARTTLS' CHECK (email_security IN ('STARTTLS', 'TLS'));
UPDATE tconfig SET email_security = 'TLS' WHERE trim(coalesce(email_port, '')) = '465';
