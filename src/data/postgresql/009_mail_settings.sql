-- Twin of migrations/009_mail_settings.sql: the e-mail's CC (the timestamp
-- service), its message template and the mail server's encryption; a row stored
-- before copies the timestamp service and speaks TLS where its port is 465.
--
-- Differences the engine asks for, and why:
-- * The server expanded loadconfig's SELECT * when the view was made, so the
--   view is made again to give the new columns too.

ALTER TABLE tconfig ADD COLUMN email_cc TEXT DEFAULT 'csemail@etax.teda.th';
ALTER TABLE tconfig ADD COLUMN email_body TEXT;
ALTER TABLE tconfig ADD COLUMN email_security TEXT DEFAULT 'STARTTLS' CHECK (email_security IN ('STARTTLS', 'TLS'));
UPDATE tconfig SET email_security = 'TLS' WHERE trim(coalesce(email_port, '')) = '465';
CREATE OR REPLACE VIEW loadconfig AS
    SELECT * FROM tconfig ORDER BY row_id LIMIT 1;
