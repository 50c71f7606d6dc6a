<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th_TH" sourcelanguage="en">
<context>
    <name>AboutWindow</name>
    <message>
        <source>About BRIMVALE</source>
        <translation>เกี่ยวกับ BRIMVALE</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>รุ่น:</translation>
    </message>
</context>
<context>
    <name>CustomerDialog</name>
    <message>
        <source>Customer</source>
        <translation>ลูกค้า</translation>
    </message>
    <message>
        <source>Customer ID</source>
        <translation>รหัสลูกค้า</translation>
    </message>
    <message>
        <source>Company / Name</source>
        <translation>ชื่อบริษัท / ชื่อ</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>ที่อยู่</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>ผู้ติดต่อ</translation>
    </message>
    <message>
        <source>TAX ID</source>
        <translation>เลขประจำตัวผู้เสียภาษี</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>อีเมล</translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation>โทรศัพท์</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>โทรสาร</translation>
    </message>
    <message>
        <source>Discount</source>
        <translation>ส่วนลด</translation>
    </message>
    <message>
        <source>[*** 0 is No Discount]</source>
        <translation>[*** 0 คือไม่มีส่วนลด]</translation>
    </message>
    <message>
        <source>Payment Term</source>
        <translation>เงื่อนไขการชำระเงิน</translation>
    </message>
    <message>
        <source>Branch</source>
        <translation>สาขา</translation>
    </message>
    <message>
        <source>[00000 is Head Office, empty is none]</source>
        <translation>[00000 คือสำนักงานใหญ่ ว่างคือไม่ระบุ]</translation>
    </message>
    <message>
        <source>Save Customer</source>
        <translation>บันทึกลูกค้า</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>A discount of %1 % is not possible: type a percent from 0 to 100 (0 is no discount).</source>
        <translation>ส่วนลด %1 % เป็นไปไม่ได้ กรุณาพิมพ์เปอร์เซ็นต์ตั้งแต่ 0 ถึง 100 (0 คือไม่มีส่วนลด)</translation>
    </message>
    <message>
        <source>Do you want to save this customer?</source>
        <translation>ต้องการบันทึกข้อมูลลูกค้ารายนี้หรือไม่</translation>
    </message>
</context>
<context>
    <name>CustomerList</name>
    <message>
        <source>Customer Report</source>
        <translation>รายงานรายชื่อลูกค้า</translation>
    </message>
    <message>
        <source>Date&amp;Time Printed:</source>
        <translation>วันที่และเวลาที่พิมพ์:</translation>
    </message>
    <message>
        <source>Page:</source>
        <translation>หน้า:</translation>
    </message>
    <message>
        <source>Customer</source>
        <translation>ลูกค้า</translation>
    </message>
    <message>
        <source>Customers</source>
        <translation>ลูกค้า</translation>
    </message>
    <message>
        <source>New Customer</source>
        <translation>เพิ่มลูกค้าใหม่</translation>
    </message>
    <message>
        <source>Edit Customer</source>
        <translation>แก้ไขลูกค้า</translation>
    </message>
    <message>
        <source>Delete Customer</source>
        <translation>ลบลูกค้า</translation>
    </message>
    <message>
        <source>Print Customer</source>
        <translation>พิมพ์รายชื่อลูกค้า</translation>
    </message>
    <message>
        <source>Customer ID</source>
        <translation>รหัสลูกค้า</translation>
    </message>
    <message>
        <source>Customer name/Company </source>
        <translation>ชื่อลูกค้า/บริษัท </translation>
    </message>
    <message>
        <source>Address</source>
        <translation>ที่อยู่</translation>
    </message>
    <message>
        <source>Contact Person</source>
        <translation>ผู้ติดต่อ</translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation>โทรศัพท์</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>โทรสาร</translation>
    </message>
    <message>
        <source>Payment Method</source>
        <translation>การชำระเงิน</translation>
    </message>
    <message>
        <source>TAX ID</source>
        <translation>เลขประจำตัวผู้เสียภาษี</translation>
    </message>
    <message>
        <source>Branch</source>
        <translation>สาขา</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>อีเมล</translation>
    </message>
    <message>
        <source>No customer is listed, so there is nothing to edit.</source>
        <translation>ไม่มีลูกค้าในรายการ จึงไม่มีสิ่งใดให้แก้ไข</translation>
    </message>
    <message>
        <source>No customer is listed, so there is nothing to delete.</source>
        <translation>ไม่มีลูกค้าในรายการ จึงไม่มีสิ่งใดให้ลบ</translation>
    </message>
    <message>
        <source>Do you want to delete customer : %1?</source>
        <translation>ต้องการลบลูกค้า : %1 หรือไม่</translation>
    </message>
</context>
<context>
    <name>DataModule</name>
    <message>
        <source>Cannot load &apos;%1&apos;.</source>
        <translation>ไม่สามารถโหลด &apos;%1&apos; ได้</translation>
    </message>
</context>
<context>
    <name>DocumentReasonDialog</name>
    <message>
        <source>&amp;Reason:</source>
        <translation>เหตุผล: (&amp;R)</translation>
    </message>
</context>
<context>
    <name>EmailSettingsPage</name>
    <message>
        <source>Sender address</source>
        <translation>ที่อยู่อีเมลผู้ส่ง</translation>
    </message>
    <message>
        <source>The address registered with the Revenue Department for e-Tax Invoice by Email</source>
        <translation>ที่อยู่อีเมลที่ลงทะเบียนกับกรมสรรพากรสำหรับการส่งใบกำกับภาษีทางอีเมล (e-Tax Invoice by Email)</translation>
    </message>
    <message>
        <source>Copy (CC) to</source>
        <translation>ส่งสำเนา (CC) ถึง</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>หัวเรื่อง</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>ข้อความ</translation>
    </message>
    <message>
        <source>Mail server</source>
        <translation>เซิร์ฟเวอร์อีเมล</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>พอร์ต</translation>
    </message>
    <message>
        <source>The server needs a login</source>
        <translation>เซิร์ฟเวอร์ต้องเข้าสู่ระบบด้วยชื่อผู้ใช้และรหัสผ่าน</translation>
    </message>
    <message>
        <source>User</source>
        <translation>ชื่อผู้ใช้</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>รหัสผ่าน</translation>
    </message>
    <message>
        <source>The timestamp service of the Electronic Transactions Development Agency: csemail@etax.teda.th</source>
        <translation>บริการประทับรับรองเวลาของสำนักงานพัฒนาธุรกรรมทางอิเล็กทรอนิกส์ (สพธอ.): csemail@etax.teda.th</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>การเข้ารหัส</translation>
    </message>
    <message>
        <source>587 with STARTTLS, 465 with TLS; empty for the usual port of the security</source>
        <translation>587 สำหรับ STARTTLS, 465 สำหรับ TLS; เว้นว่างไว้เพื่อใช้พอร์ตปกติของการเข้ารหัสที่เลือก</translation>
    </message>
    <message>
        <source>STARTTLS: the connection is encrypted after the greeting, as on port 587. TLS: encrypted from the first byte, as on port 465.</source>
        <translation>STARTTLS: เข้ารหัสการเชื่อมต่อหลังการทักทายกับเซิร์ฟเวอร์ เช่นที่พอร์ต 587 TLS: เข้ารหัสตั้งแต่ไบต์แรก เช่นที่พอร์ต 465</translation>
    </message>
    <message>
        <source>Kept in the mail password file of your user account, not in the database</source>
        <translation>เก็บไว้ในไฟล์รหัสผ่านอีเมลของบัญชีผู้ใช้ของคุณ ไม่ได้เก็บในฐานข้อมูล</translation>
    </message>
    <message>
        <source>In the subject and the message, {number}, {date}, {customer}, {seller}, {seller_tax_id} and {grand_total} are filled in. Empty, they are the program&apos;s own.</source>
        <translation>ในหัวเรื่องและข้อความ {number}, {date}, {customer}, {seller}, {seller_tax_id} และ {grand_total} จะถูกแทนที่ด้วยข้อมูลของใบกำกับภาษีและของลูกค้า หากเว้นว่างไว้ โปรแกรมจะใช้ข้อความของโปรแกรมเอง</translation>
    </message>
    <message>
        <source>The sender address &quot;%1&quot; is not an e-mail address. Type one address, such as sales@example.com (page &quot;E-mail&quot;).</source>
        <translation>ที่อยู่อีเมลผู้ส่ง &quot;%1&quot; ไม่ใช่ที่อยู่อีเมล กรุณาพิมพ์ที่อยู่เดียว เช่น sales@example.com (หน้า &quot;อีเมล&quot;)</translation>
    </message>
    <message>
        <source>The copy (CC) address &quot;%1&quot; is not an e-mail address. Type one address, such as csemail@etax.teda.th (page &quot;E-mail&quot;).</source>
        <translation>ที่อยู่ส่งสำเนา (CC) &quot;%1&quot; ไม่ใช่ที่อยู่อีเมล กรุณาพิมพ์ที่อยู่เดียว เช่น csemail@etax.teda.th (หน้า &quot;อีเมล&quot;)</translation>
    </message>
    <message>
        <source>The mail server&apos;s port &quot;%1&quot; is not a port number. Type a number from 1 to 65535, or nothing for the usual port of the security (page &quot;E-mail&quot;).</source>
        <translation>พอร์ตของเซิร์ฟเวอร์อีเมล &quot;%1&quot; ไม่ใช่หมายเลขพอร์ต กรุณาพิมพ์ตัวเลข 1 ถึง 65535 หรือเว้นว่างไว้เพื่อใช้พอร์ตปกติของการเข้ารหัสที่เลือก (หน้า &quot;อีเมล&quot;)</translation>
    </message>
    <message>
        <source>A sender address is set, but no mail server to send through. Type the mail server&apos;s name, such as smtp.example.com (page &quot;E-mail&quot;).</source>
        <translation>มีที่อยู่อีเมลผู้ส่งแล้ว แต่ยังไม่มีเซิร์ฟเวอร์อีเมลที่จะใช้ส่ง กรุณาพิมพ์ชื่อเซิร์ฟเวอร์อีเมล เช่น smtp.example.com (หน้า &quot;อีเมล&quot;)</translation>
    </message>
</context>
<context>
    <name>InvoiceLineDialog</name>
    <message>
        <source>Invoice Item</source>
        <translation>รายการในใบกำกับภาษี</translation>
    </message>
    <message>
        <source>&amp;Product</source>
        <translation>สินค้า (&amp;P)</translation>
    </message>
    <message>
        <source>&amp;New Product</source>
        <translation>เพิ่มสินค้าใหม่ (&amp;N)</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>ราคา</translation>
    </message>
    <message>
        <source>UOM</source>
        <translation>หน่วยนับ</translation>
    </message>
    <message>
        <source>&amp;Quantity</source>
        <translation>จำนวน (&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Discount/Unit</source>
        <translation>ส่วนลดต่อหน่วย (&amp;D)</translation>
    </message>
    <message>
        <source>Disc&amp;ount(%)</source>
        <translation>ส่วนลด % (&amp;O)</translation>
    </message>
    <message>
        <source>Net Price</source>
        <translation>ราคาสุทธิ</translation>
    </message>
    <message>
        <source>S&amp;hipping</source>
        <translation>ค่าขนส่ง (&amp;H)</translation>
    </message>
    <message>
        <source>&amp;VAT</source>
        <translation>ภาษีมูลค่าเพิ่ม (&amp;V)</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>จำนวนเงิน</translation>
    </message>
    <message>
        <source>&amp;Save Item</source>
        <translation>บันทึกรายการ (&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>ยกเลิก (&amp;C)</translation>
    </message>
    <message>
        <source>Choose a product for this line.</source>
        <translation>กรุณาเลือกสินค้าสำหรับรายการนี้</translation>
    </message>
    <message>
        <source>Cannot add item because already have this product,
Do you want to edit item:</source>
        <translation>เพิ่มรายการไม่ได้ เนื่องจากมีสินค้านี้ในใบกำกับภาษีแล้ว
ต้องการแก้ไขรายการ:</translation>
    </message>
    <message>
        <source>This invoice already has a line for product %1. Choose another product, or edit that line instead.</source>
        <translation>ใบกำกับภาษีนี้มีรายการของสินค้า %1 อยู่แล้ว กรุณาเลือกสินค้าอื่น หรือแก้ไขรายการเดิมแทน</translation>
    </message>
    <message>
        <source>Product ID</source>
        <translation>รหัสสินค้า</translation>
    </message>
    <message>
        <source>Product Name</source>
        <translation>ชื่อสินค้า</translation>
    </message>
</context>
<context>
    <name>InvoiceWindow</name>
    <message>
        <source>Invoice</source>
        <translation>ใบกำกับภาษี</translation>
    </message>
    <message>
        <source>&amp;Save Invoice</source>
        <translation>บันทึกใบกำกับภาษี (&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Print Invoice</source>
        <translation>พิมพ์ใบกำกับภาษี (&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Refresh Data</source>
        <translation>โหลดข้อมูลใหม่ (&amp;R)</translation>
    </message>
    <message>
        <source>Invoice &amp;No.</source>
        <translation>เลขที่ใบกำกับภาษี (&amp;N)</translation>
    </message>
    <message>
        <source>Iss&amp;ue Date</source>
        <translation>วันที่ออกเอกสาร (&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Due Date</source>
        <translation>วันครบกำหนดชำระ (&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Customer ID</source>
        <translation>รหัสลูกค้า (&amp;C)</translation>
    </message>
    <message>
        <source>Ne&amp;w Customer</source>
        <translation>เพิ่มลูกค้าใหม่ (&amp;W)</translation>
    </message>
    <message>
        <source>Contact Name</source>
        <translation>ชื่อผู้ติดต่อ</translation>
    </message>
    <message>
        <source>&amp;Order No.</source>
        <translation>เลขที่ใบสั่งซื้อ (&amp;O)</translation>
    </message>
    <message>
        <source>S&amp;hipping Medthod</source>
        <translation>วิธีการขนส่ง (&amp;H)</translation>
    </message>
    <message>
        <source>Payment &amp;Term</source>
        <translation>เงื่อนไขการชำระเงิน (&amp;T)</translation>
    </message>
    <message>
        <source>New &amp;Item</source>
        <translation>เพิ่มรายการ (&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Edit Item</source>
        <translation>แก้ไขรายการ (&amp;E)</translation>
    </message>
    <message>
        <source>De&amp;lete Item</source>
        <translation>ลบรายการ (&amp;L)</translation>
    </message>
    <message>
        <source>Before Discount</source>
        <translation>ยอดก่อนหักส่วนลด</translation>
    </message>
    <message>
        <source>Total Discount</source>
        <translation>ส่วนลดรวม</translation>
    </message>
    <message>
        <source>After Discount</source>
        <translation>ยอดหลังหักส่วนลด</translation>
    </message>
    <message>
        <source>Shipping/Handling</source>
        <translation>ค่าขนส่ง</translation>
    </message>
    <message>
        <source>Total VAT</source>
        <translation>ภาษีมูลค่าเพิ่ม</translation>
    </message>
    <message>
        <source>Total Invoice</source>
        <translation>ยอดรวมสุทธิ</translation>
    </message>
    <message>
        <source>Enter an invoice number.</source>
        <translation>กรุณาป้อนเลขที่ใบกำกับภาษี</translation>
    </message>
    <message>
        <source>Invoice No. %1 is already in use. Enter another number.</source>
        <translation>เลขที่ใบกำกับภาษี %1 ถูกใช้แล้ว กรุณาป้อนเลขที่อื่น</translation>
    </message>
    <message>
        <source>The due date %1 is before the issue date %2. Enter a due date on or after the issue date.</source>
        <translation>วันครบกำหนดชำระ %1 อยู่ก่อนวันที่ออกเอกสาร %2 กรุณาป้อนวันครบกำหนดชำระที่ตรงหรือหลังวันที่ออกเอกสาร</translation>
    </message>
    <message>
        <source>New Item...</source>
        <translation>เพิ่มรายการ...</translation>
    </message>
    <message>
        <source>Edit Item..</source>
        <translation>แก้ไขรายการ..</translation>
    </message>
    <message>
        <source>Delete Item...</source>
        <translation>ลบรายการ...</translation>
    </message>
    <message>
        <source>Invoice (read-only)</source>
        <translation>ใบกำกับภาษี (อ่านอย่างเดียว)</translation>
    </message>
    <message>
        <source>Do you want to delete item : %1?</source>
        <translation>ต้องการลบรายการ : %1 หรือไม่</translation>
    </message>
    <message>
        <source>Discard the changes to this invoice and read it again from the database?</source>
        <translation>ต้องการยกเลิกการแก้ไขใบกำกับภาษีนี้ และอ่านข้อมูลจากฐานข้อมูลใหม่หรือไม่</translation>
    </message>
    <message>
        <source>Do you want to save this invoice?</source>
        <translation>ต้องการบันทึกใบกำกับภาษีนี้หรือไม่</translation>
    </message>
    <message>
        <source>Customer ID</source>
        <translation>รหัสลูกค้า</translation>
    </message>
    <message>
        <source>Custmer Name/Company</source>
        <translation>ชื่อลูกค้า/บริษัท</translation>
    </message>
    <message>
        <source>Shipping Method</source>
        <translation>วิธีการขนส่ง</translation>
    </message>
    <message>
        <source>Payment Term</source>
        <translation>เงื่อนไขการชำระเงิน</translation>
    </message>
    <message>
        <source>Product ID</source>
        <translation>รหัสสินค้า</translation>
    </message>
    <message>
        <source>Product Name</source>
        <translation>ชื่อสินค้า</translation>
    </message>
    <message>
        <source>Qty</source>
        <translation>จำนวน</translation>
    </message>
    <message>
        <source>UOM</source>
        <translation>หน่วยนับ</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>ราคา</translation>
    </message>
    <message>
        <source>Discount/Unit</source>
        <translation>ส่วนลดต่อหน่วย</translation>
    </message>
    <message>
        <source>Net Price</source>
        <translation>ราคาสุทธิ</translation>
    </message>
    <message>
        <source>Extended</source>
        <translation>จำนวนเงิน</translation>
    </message>
    <message>
        <source>Shipping</source>
        <translation>ค่าขนส่ง</translation>
    </message>
    <message>
        <source>VAT</source>
        <translation>ภาษี</translation>
    </message>
    <message>
        <source>VAT amt</source>
        <translation>ภาษีมูลค่าเพิ่ม</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>จำนวนเงิน</translation>
    </message>
    <message>
        <source>E-&amp;mail Invoice...</source>
        <translation>ส่งใบกำกับภาษีทางอีเมล (&amp;M)...</translation>
    </message>
    <message>
        <source>Send the saved invoice to the customer as an e-Tax Invoice by Email (PDF/A-3)</source>
        <translation>ส่งใบกำกับภาษีที่บันทึกแล้วให้ลูกค้าในรูปแบบ e-Tax Invoice by Email (PDF/A-3)</translation>
    </message>
    <message>
        <source>%1 %2 (%3, read-only)</source>
        <translation>%1 %2 (%3, อ่านอย่างเดียว)</translation>
    </message>
    <message>
        <source>Save the invoice first: the invoice e-mailed is the one stored.</source>
        <translation>กรุณาบันทึกใบกำกับภาษีก่อน เนื่องจากใบกำกับภาษีที่ส่งทางอีเมลคือฉบับที่บันทึกไว้</translation>
    </message>
    <message>
        <source>Against tax invoice</source>
        <translation>อ้างถึงใบกำกับภาษี</translation>
    </message>
    <message>
        <source>Tax invoice</source>
        <translation>ใบกำกับภาษี</translation>
    </message>
    <message>
        <source>Dated</source>
        <translation>ลงวันที่</translation>
    </message>
    <message>
        <source>Value before the note</source>
        <translation>มูลค่าตามใบกำกับภาษีเดิม</translation>
    </message>
    <message>
        <source>Correct value</source>
        <translation>มูลค่าที่ถูกต้อง</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>ผลต่าง</translation>
    </message>
    <message>
        <source>VAT on the difference</source>
        <translation>ภาษีมูลค่าเพิ่มของผลต่าง</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>เหตุผล</translation>
    </message>
    <message>
        <source>Cancel or &amp;Adjust</source>
        <translation>ยกเลิกหรือปรับมูลค่า (&amp;A)</translation>
    </message>
    <message>
        <source>An issued document is put right by cancelling it or by a credit or debit note</source>
        <translation>เอกสารที่ออกแล้วแก้ไขได้โดยการยกเลิก หรือออกใบลดหนี้หรือใบเพิ่มหนี้</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Brimvale</source>
        <translation>Brimvale</translation>
    </message>
    <message>
        <source>&amp;Menu</source>
        <translation>เมนู (&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Base Data</source>
        <translation>ข้อมูลหลัก (&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Invoices</source>
        <translation>ใบกำกับภาษี (&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>ตั้งค่า (&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ช่วยเหลือ (&amp;H)</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>ออกจากโปรแกรม</translation>
    </message>
    <message>
        <source>Customers...</source>
        <translation>ลูกค้า...</translation>
    </message>
    <message>
        <source>Products...</source>
        <translation>สินค้า...</translation>
    </message>
    <message>
        <source>New Invoice...</source>
        <translation>สร้างใบกำกับภาษี...</translation>
    </message>
    <message>
        <source>Edit Invoice...</source>
        <translation>แก้ไขใบกำกับภาษี...</translation>
    </message>
    <message>
        <source>Delete Invoice</source>
        <translation>ลบใบกำกับภาษี</translation>
    </message>
    <message>
        <source>Print Invoice...</source>
        <translation>พิมพ์ใบกำกับภาษี...</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>ตั้งค่าระบบ...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>เกี่ยวกับโปรแกรม...</translation>
    </message>
    <message>
        <source>Expand All...</source>
        <translation>ขยายทั้งหมด...</translation>
    </message>
    <message>
        <source>Collapse All....</source>
        <translation>ยุบทั้งหมด....</translation>
    </message>
    <message>
        <source>Print Report</source>
        <translation>พิมพ์รายงาน</translation>
    </message>
    <message>
        <source>Show Details....</source>
        <translation>แสดงรายละเอียด....</translation>
    </message>
    <message>
        <source>Not Show Details...</source>
        <translation>ไม่แสดงรายละเอียด...</translation>
    </message>
    <message>
        <source>Date&amp;Time printed:</source>
        <translation>วันที่และเวลาที่พิมพ์:</translation>
    </message>
    <message>
        <source>Page:</source>
        <translation>หน้า:</translation>
    </message>
    <message>
        <source>Invoice No.</source>
        <translation>เลขที่ใบกำกับภาษี</translation>
    </message>
    <message>
        <source>Issue Date</source>
        <translation>วันที่ออกเอกสาร</translation>
    </message>
    <message>
        <source>Due Date</source>
        <translation>วันครบกำหนดชำระ</translation>
    </message>
    <message>
        <source>Customer ID</source>
        <translation>รหัสลูกค้า</translation>
    </message>
    <message>
        <source>Product ID</source>
        <translation>รหัสสินค้า</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>ราคา</translation>
    </message>
    <message>
        <source>Qty</source>
        <translation>จำนวน</translation>
    </message>
    <message>
        <source>Extened</source>
        <translation>จำนวนเงิน</translation>
    </message>
    <message>
        <source>Shipping</source>
        <translation>ค่าขนส่ง</translation>
    </message>
    <message>
        <source>Vat amt</source>
        <translation>ภาษีมูลค่าเพิ่ม</translation>
    </message>
    <message>
        <source>Total Sale</source>
        <translation>ยอดขายรวม</translation>
    </message>
    <message>
        <source>Cannot load database &apos;%1&apos;, Please restore program.</source>
        <translation>ไม่สามารถโหลดฐานข้อมูล &apos;%1&apos; กรุณากู้คืนโปรแกรม</translation>
    </message>
    <message>
        <source>

To start with a new, empty database, make it with the companion tool and start again:
%1 init &quot;%2&quot;</source>
        <translation>

หากต้องการเริ่มใช้ฐานข้อมูลใหม่ที่ว่างเปล่า ให้สร้างด้วยโปรแกรมเสริมแล้วเปิดโปรแกรมอีกครั้ง:
%1 init &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Cannot load database &apos;%1&apos;, Please restore program.
%2</source>
        <translation>ไม่สามารถโหลดฐานข้อมูล &apos;%1&apos; กรุณากู้คืนโปรแกรม
%2</translation>
    </message>
    <message>
        <source>No invoice is chosen in the list, so there is nothing to %1.</source>
        <translation>ยังไม่ได้เลือกใบกำกับภาษีในรายการ จึงไม่มีสิ่งใดให้%1</translation>
    </message>
    <message>
        <source>Do you sure to exit program?</source>
        <translation>ต้องการออกจากโปรแกรมหรือไม่</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>ลบ</translation>
    </message>
    <message>
        <source>This invoice will be permanent delete,Do you want to delete invoice : %1?</source>
        <translation>ใบกำกับภาษีนี้จะถูกลบถาวร ต้องการลบใบกำกับภาษี : %1 หรือไม่</translation>
    </message>
    <message>
        <source>edit</source>
        <translation>แก้ไข</translation>
    </message>
    <message>
        <source>Cannot find invoice : %1.</source>
        <translation>ไม่พบใบกำกับภาษี : %1</translation>
    </message>
    <message>
        <source>print</source>
        <translation>พิมพ์</translation>
    </message>
    <message>
        <source>Invoice Summary Details Report</source>
        <translation>รายงานสรุปใบกำกับภาษีพร้อมรายการ</translation>
    </message>
    <message>
        <source>Invoice Summary Report</source>
        <translation>รายงานสรุปใบกำกับภาษี</translation>
    </message>
    <message>
        <source>&amp;Reports</source>
        <translation>รายงาน (&amp;R)</translation>
    </message>
    <message>
        <source>E-mail Invoice...</source>
        <translation>ส่งใบกำกับภาษีทางอีเมล...</translation>
    </message>
    <message>
        <source>Send the invoice to the customer as an e-Tax Invoice by Email (PDF/A-3)</source>
        <translation>ส่งใบกำกับภาษีให้ลูกค้าในรูปแบบ e-Tax Invoice by Email (PDF/A-3)</translation>
    </message>
    <message>
        <source>Sales Tax Report...</source>
        <translation>รายงานภาษีขาย...</translation>
    </message>
    <message>
        <source>send</source>
        <translation>ส่ง</translation>
    </message>
    <message>
        <source>Cancel Invoice...</source>
        <translation>ยกเลิกใบกำกับภาษี...</translation>
    </message>
    <message>
        <source>Stamp the issued invoice cancelled and keep it</source>
        <translation>ประทับตรายกเลิกใบกำกับภาษีที่ออกแล้ว และเก็บไว้</translation>
    </message>
    <message>
        <source>Cancel and Replace...</source>
        <translation>ยกเลิกและออกฉบับใหม่แทน...</translation>
    </message>
    <message>
        <source>Cancel the issued invoice and make a new draft in its place</source>
        <translation>ยกเลิกใบกำกับภาษีที่ออกแล้ว และสร้างฉบับร่างใหม่แทน</translation>
    </message>
    <message>
        <source>New Credit Note...</source>
        <translation>ออกใบลดหนี้...</translation>
    </message>
    <message>
        <source>Lower the value of the issued invoice by a credit note</source>
        <translation>ลดมูลค่าของใบกำกับภาษีที่ออกแล้วด้วยใบลดหนี้</translation>
    </message>
    <message>
        <source>New Debit Note...</source>
        <translation>ออกใบเพิ่มหนี้...</translation>
    </message>
    <message>
        <source>Raise the value of the issued invoice by a debit note</source>
        <translation>เพิ่มมูลค่าของใบกำกับภาษีที่ออกแล้วด้วยใบเพิ่มหนี้</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>write a note against</source>
        <translation>ออกใบลดหนี้หรือใบเพิ่มหนี้</translation>
    </message>
</context>
<context>
    <name>MasterListWindow</name>
    <message>
        <source>Refresh Data</source>
        <translation>โหลดข้อมูลใหม่</translation>
    </message>
    <message>
        <source>Search Data</source>
        <translation>ค้นหาข้อมูล</translation>
    </message>
    <message>
        <source>Count = </source>
        <translation>จำนวน = </translation>
    </message>
</context>
<context>
    <name>ProductDialog</name>
    <message>
        <source>Product</source>
        <translation>สินค้า</translation>
    </message>
    <message>
        <source>Product ID</source>
        <translation>รหัสสินค้า</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>ชื่อ</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>รายละเอียด</translation>
    </message>
    <message>
        <source>Cost</source>
        <translation>ต้นทุน</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>ราคา</translation>
    </message>
    <message>
        <source>TAX</source>
        <translation>ภาษี</translation>
    </message>
    <message>
        <source>UOM(Unit Of Measure)</source>
        <translation>หน่วยนับ</translation>
    </message>
    <message>
        <source>Save Product</source>
        <translation>บันทึกสินค้า</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>Do you want to save this product?</source>
        <translation>ต้องการบันทึกข้อมูลสินค้านี้หรือไม่</translation>
    </message>
</context>
<context>
    <name>ProductList</name>
    <message>
        <source>Product Report</source>
        <translation>รายงานรายการสินค้า</translation>
    </message>
    <message>
        <source>Date&amp;Time Printed:</source>
        <translation>วันที่และเวลาที่พิมพ์:</translation>
    </message>
    <message>
        <source>Page:</source>
        <translation>หน้า:</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>สินค้า</translation>
    </message>
    <message>
        <source>Products</source>
        <translation>สินค้า</translation>
    </message>
    <message>
        <source>New Product</source>
        <translation>เพิ่มสินค้าใหม่</translation>
    </message>
    <message>
        <source>Edit Product</source>
        <translation>แก้ไขสินค้า</translation>
    </message>
    <message>
        <source>Delete Product</source>
        <translation>ลบสินค้า</translation>
    </message>
    <message>
        <source>Print Product</source>
        <translation>พิมพ์รายการสินค้า</translation>
    </message>
    <message>
        <source>Product ID</source>
        <translation>รหัสสินค้า</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>ชื่อ</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>รายละเอียด</translation>
    </message>
    <message>
        <source>Cost</source>
        <translation>ต้นทุน</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>ราคา</translation>
    </message>
    <message>
        <source>UOM</source>
        <translation>หน่วยนับ</translation>
    </message>
    <message>
        <source>Tax</source>
        <translation>ภาษี</translation>
    </message>
    <message>
        <source>No product is listed, so there is nothing to edit.</source>
        <translation>ไม่มีสินค้าในรายการ จึงไม่มีสิ่งใดให้แก้ไข</translation>
    </message>
    <message>
        <source>No product is listed, so there is nothing to delete.</source>
        <translation>ไม่มีสินค้าในรายการ จึงไม่มีสิ่งใดให้ลบ</translation>
    </message>
    <message>
        <source>Do you want to delete product : %1?</source>
        <translation>ต้องการลบสินค้า : %1 หรือไม่</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>เลิกทำ (&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>ทำซ้ำ (&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>ตัด (&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>คัดลอก (&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>วาง (&amp;P)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>ลบ</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>เลือกทั้งหมด</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Original</source>
        <translation>ต้นฉบับ</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>สำเนา</translation>
    </message>
    <message>
        <source>Original and copy</source>
        <translation>ต้นฉบับและสำเนา</translation>
    </message>
    <message>
        <source>&amp;Pages:</source>
        <translation>หน้าที่พิมพ์ (&amp;P):</translation>
    </message>
    <message>
        <source>Save the invoice first: the archival PDF carries the invoice as stored.</source>
        <translation>กรุณาบันทึกใบกำกับภาษีก่อน เนื่องจากไฟล์ PDF สำหรับจัดเก็บถาวรจะมีข้อมูลใบกำกับภาษีตามที่บันทึกไว้</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>บันทึก</translation>
    </message>
    <message>
        <source>Save All</source>
        <translation>บันทึกทั้งหมด</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>เปิด</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>ใช่ (&amp;Y)</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation>ใช่ทั้งหมด (&amp;A)</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>ไม่ใช่ (&amp;N)</translation>
    </message>
    <message>
        <source>N&amp;o to All</source>
        <translation>ไม่ใช่ทั้งหมด (&amp;O)</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>ยุติ</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>ลองอีกครั้ง</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>ข้าม</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>ปิด</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>ไม่บันทึก</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>วิธีใช้</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>นำไปใช้</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>ตั้งค่าใหม่</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>คืนค่าเริ่มต้น</translation>
    </message>
</context>
<context>
    <name>QWidgetTextControl</name>
    <message>
        <source>&amp;Undo</source>
        <translation>เลิกทำ (&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>ทำซ้ำ (&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>ตัด (&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>คัดลอก (&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>วาง (&amp;P)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>ลบ</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>เลือกทั้งหมด</translation>
    </message>
</context>
<context>
    <name>SalesTaxReport</name>
    <message>
        <source>Sales Tax Report</source>
        <translation>รายงานภาษีขาย</translation>
    </message>
    <message>
        <source>Tax &amp;month:</source>
        <translation>เดือนภาษี (&amp;M):</translation>
    </message>
    <message>
        <source>&amp;Year (Buddhist era):</source>
        <translation>ปี พ.ศ. (&amp;Y):</translation>
    </message>
    <message>
        <source>&amp;Year:</source>
        <translation>ปี (&amp;Y):</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>ส่งออก...</translation>
    </message>
</context>
<context>
    <name>SettingsBanner</name>
    <message>
        <source>Settings</source>
        <translation>ตั้งค่าระบบ</translation>
    </message>
    <message>
        <source>Company details, display formats and document numbers</source>
        <translation>ข้อมูลกิจการ รูปแบบการแสดงผล และเลขที่เอกสาร</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>ตั้งค่าระบบ</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>กิจการ</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>ชื่อกิจการ</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>ที่อยู่</translation>
    </message>
    <message>
        <source>TAX ID</source>
        <translation>เลขประจำตัวผู้เสียภาษี</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>อีเมล</translation>
    </message>
    <message>
        <source>Company Logo</source>
        <translation>โลโก้กิจการ</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>เปิด</translation>
    </message>
    <message>
        <source>Branch (00000 is Head Office)</source>
        <translation>สาขา (00000 คือสำนักงานใหญ่)</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>การตั้งค่า</translation>
    </message>
    <message>
        <source>VAT (%)</source>
        <translation>ภาษีมูลค่าเพิ่ม (%)</translation>
    </message>
    <message>
        <source>Format Price</source>
        <translation>รูปแบบราคา</translation>
    </message>
    <message>
        <source>Ex:</source>
        <translation>ตัวอย่าง:</translation>
    </message>
    <message>
        <source>Format Numeric</source>
        <translation>รูปแบบจำนวน</translation>
    </message>
    <message>
        <source>Format Date</source>
        <translation>รูปแบบวันที่</translation>
    </message>
    <message>
        <source>How dates are shown, typed and printed. YYYY is the Christian-era year (2026), BBBB the Buddhist-era year (2569); the file keeps the same date either way.</source>
        <translation>รูปแบบที่ใช้แสดง พิมพ์ป้อน และพิมพ์วันที่ลงเอกสาร YYYY คือปี ค.ศ. (2026) BBBB คือปี พ.ศ. (2569) ฐานข้อมูลเก็บวันที่เดียวกันไม่ว่าจะเลือกแบบใด</translation>
    </message>
    <message>
        <source>Prefix Invoice</source>
        <translation>อักษรนำหน้าเลขที่ใบกำกับภาษี</translation>
    </message>
    <message>
        <source>Beginning Invoice No.</source>
        <translation>เลขที่ใบกำกับภาษีเริ่มต้น</translation>
    </message>
    <message>
        <source>Prefix Product</source>
        <translation>อักษรนำหน้ารหัสสินค้า</translation>
    </message>
    <message>
        <source>Beginning Product No.</source>
        <translation>รหัสสินค้าเริ่มต้น</translation>
    </message>
    <message>
        <source>Prefix Customer</source>
        <translation>อักษรนำหน้ารหัสลูกค้า</translation>
    </message>
    <message>
        <source>Beginning Customer No.</source>
        <translation>รหัสลูกค้าเริ่มต้น</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>ภาษา</translation>
    </message>
    <message>
        <source>The language changes at the next start of the program.</source>
        <translation>ภาษาจะเปลี่ยนเมื่อเปิดโปรแกรมครั้งถัดไป</translation>
    </message>
    <message>
        <source>Shipping/Payment</source>
        <translation>การขนส่ง/การชำระเงิน</translation>
    </message>
    <message>
        <source>Shipping Method</source>
        <translation>วิธีการขนส่ง</translation>
    </message>
    <message>
        <source>Payment Term</source>
        <translation>เงื่อนไขการชำระเงิน</translation>
    </message>
    <message>
        <source>Save Config</source>
        <translation>บันทึกการตั้งค่า</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>The beginning %1 number &quot;%2&quot; is not a number. Type digits only, such as 0000001.</source>
        <translation>เลขที่%1เริ่มต้น &quot;%2&quot; ไม่ใช่ตัวเลข กรุณาพิมพ์เฉพาะตัวเลข เช่น 0000001</translation>
    </message>
    <message>
        <source>The %1 prefix &quot;%2&quot; and the beginning number &quot;%3&quot; make %1 numbers of %4 characters, but %1 numbers hold at most %5 characters. Shorten the prefix or the beginning number.</source>
        <translation>อักษรนำหน้า%1 &quot;%2&quot; และเลขที่เริ่มต้น &quot;%3&quot; ทำให้เลขที่%1ยาว %4 ตัวอักษร แต่เลขที่%1เก็บได้ไม่เกิน %5 ตัวอักษร กรุณาย่ออักษรนำหน้าหรือเลขที่เริ่มต้นให้สั้นลง</translation>
    </message>
    <message>
        <source>invoice</source>
        <translation>ใบกำกับภาษี</translation>
    </message>
    <message>
        <source>product</source>
        <translation>สินค้า</translation>
    </message>
    <message>
        <source>customer</source>
        <translation>ลูกค้า</translation>
    </message>
    <message>
        <source>Shipping Name</source>
        <translation>วิธีการขนส่ง</translation>
    </message>
    <message>
        <source>New</source>
        <translation>เพิ่ม</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>ลบ</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>แก้ไข</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>บันทึก</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>โหลดข้อมูลใหม่</translation>
    </message>
    <message>
        <source>Payment Name</source>
        <translation>เงื่อนไขการชำระเงิน</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>จำนวนวัน</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>เพิ่ม</translation>
    </message>
    <message>
        <source>The language could not be kept for the next start: %1 cannot be written.</source>
        <translation>ไม่สามารถจดจำภาษาที่เลือกไว้สำหรับการเปิดโปรแกรมครั้งถัดไปได้ เนื่องจากเขียนไฟล์ %1 ไม่ได้</translation>
    </message>
    <message>
        <source>Your Company Name</source>
        <translation>ชื่อกิจการของคุณ</translation>
    </message>
    <message>
        <source>Your Company Address</source>
        <translation>ที่อยู่กิจการของคุณ</translation>
    </message>
    <message>
        <source>Your TAX ID</source>
        <translation>เลขประจำตัวผู้เสียภาษีของคุณ</translation>
    </message>
    <message>
        <source>Your Company E-mail</source>
        <translation>อีเมลกิจการของคุณ</translation>
    </message>
    <message>
        <source>Credit and Debit Notes</source>
        <translation>ใบลดหนี้และใบเพิ่มหนี้</translation>
    </message>
    <message>
        <source>Prefix Credit Note</source>
        <translation>อักษรนำหน้าเลขที่ใบลดหนี้</translation>
    </message>
    <message>
        <source>Beginning Credit Note No.</source>
        <translation>เลขที่ใบลดหนี้เริ่มต้น</translation>
    </message>
    <message>
        <source>Prefix Debit Note</source>
        <translation>อักษรนำหน้าเลขที่ใบเพิ่มหนี้</translation>
    </message>
    <message>
        <source>Beginning Debit Note No.</source>
        <translation>เลขที่ใบเพิ่มหนี้เริ่มต้น</translation>
    </message>
    <message>
        <source>credit note</source>
        <translation>ใบลดหนี้</translation>
    </message>
    <message>
        <source>debit note</source>
        <translation>ใบเพิ่มหนี้</translation>
    </message>
</context>
<context>
    <name>TaxDocument</name>
    <message>
        <source>Document %1 is open at another desk (user %2 on %3); it cannot be changed until it is closed there.</source>
        <translation>เอกสาร %1 เปิดอยู่ที่เครื่องอื่น (ผู้ใช้ %2 ที่เครื่อง %3) จะแก้ไขได้เมื่อเครื่องนั้นปิดเอกสารนี้แล้ว</translation>
    </message>
    <message>
        <source>Enter the reason for the cancellation.</source>
        <translation>กรุณาป้อนเหตุผลในการยกเลิก</translation>
    </message>
    <message>
        <source>Enter the reason for the note.</source>
        <translation>กรุณาป้อนเหตุผลในการออกใบลดหนี้หรือใบเพิ่มหนี้</translation>
    </message>
    <message>
        <source>Invoice %1 is open at another desk (user %2 on %3); it cannot be deleted until it is closed there.</source>
        <translation>ใบกำกับภาษี %1 เปิดอยู่ที่เครื่องอื่น (ผู้ใช้ %2 ที่เครื่อง %3) จะลบได้เมื่อเครื่องนั้นปิดใบกำกับภาษีนี้แล้ว</translation>
    </message>
    <message>
        <source>Document %1 is not stored (another desk may have deleted it).</source>
        <translation>ไม่พบเอกสาร %1 ในฐานข้อมูล (เครื่องอื่นอาจลบไปแล้ว)</translation>
    </message>
    <message>
        <source>Nothing is left of the value of invoice %1 to credit.</source>
        <translation>ใบกำกับภาษี %1 ไม่มีมูลค่าคงเหลือให้ออกใบลดหนี้แล้ว</translation>
    </message>
    <message>
        <source>Tax invoice</source>
        <translation>ใบกำกับภาษี</translation>
    </message>
    <message>
        <source>Credit note</source>
        <translation>ใบลดหนี้</translation>
    </message>
    <message>
        <source>Debit note</source>
        <translation>ใบเพิ่มหนี้</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>ฉบับร่าง</translation>
    </message>
    <message>
        <source>Issued</source>
        <translation>ออกแล้ว</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>ยกเลิกแล้ว</translation>
    </message>
    <message>
        <source>This document has been issued and cannot be changed. Cancel it, or write a credit or debit note against it.</source>
        <translation>เอกสารนี้ออกแล้ว จึงแก้ไขไม่ได้ กรุณายกเลิกเอกสาร หรือออกใบลดหนี้หรือใบเพิ่มหนี้อ้างอิงเอกสารนี้</translation>
    </message>
    <message>
        <source>This document has been cancelled and cannot be changed.</source>
        <translation>เอกสารนี้ถูกยกเลิกแล้ว จึงแก้ไขไม่ได้</translation>
    </message>
    <message>
        <source>An issued document is kept and cannot be deleted. Cancel it instead.</source>
        <translation>เอกสารที่ออกแล้วต้องเก็บไว้และลบไม่ได้ กรุณายกเลิกเอกสารแทน</translation>
    </message>
    <message>
        <source>This document has been cancelled and cannot be issued.</source>
        <translation>เอกสารนี้ถูกยกเลิกแล้ว จึงออกเอกสารไม่ได้</translation>
    </message>
    <message>
        <source>This document is a draft: it has not been issued, so delete it instead of cancelling it.</source>
        <translation>เอกสารนี้เป็นฉบับร่างที่ยังไม่ได้ออก กรุณาลบเอกสารแทนการยกเลิก</translation>
    </message>
    <message>
        <source>This document has already been cancelled.</source>
        <translation>เอกสารนี้ถูกยกเลิกไปแล้ว</translation>
    </message>
    <message>
        <source>Only a tax invoice is replaced. Cancel the note and write a new one.</source>
        <translation>ออกฉบับใหม่แทนได้เฉพาะใบกำกับภาษีเท่านั้น กรุณายกเลิกใบลดหนี้หรือใบเพิ่มหนี้นี้ แล้วออกฉบับใหม่</translation>
    </message>
    <message>
        <source>A credit or debit note is written against a tax invoice, not against a note.</source>
        <translation>ใบลดหนี้หรือใบเพิ่มหนี้ต้องออกอ้างอิงใบกำกับภาษี ไม่ใช่อ้างอิงใบลดหนี้หรือใบเพิ่มหนี้</translation>
    </message>
    <message>
        <source>A credit or debit note is written against an issued invoice. This invoice is still a draft: change it instead.</source>
        <translation>ใบลดหนี้หรือใบเพิ่มหนี้ต้องออกอ้างอิงใบกำกับภาษีที่ออกแล้ว ใบกำกับภาษีนี้ยังเป็นฉบับร่าง กรุณาแก้ไขใบกำกับภาษีแทน</translation>
    </message>
    <message>
        <source>This invoice has been cancelled: no note can be written against it.</source>
        <translation>ใบกำกับภาษีนี้ถูกยกเลิกแล้ว จึงออกใบลดหนี้หรือใบเพิ่มหนี้อ้างอิงไม่ได้</translation>
    </message>
    <message>
        <source>A tax invoice is not a credit or debit note.</source>
        <translation>ใบกำกับภาษีไม่ใช่ใบลดหนี้หรือใบเพิ่มหนี้</translation>
    </message>
    <message>
        <source>The note has no value: enter the lines of the difference.</source>
        <translation>ใบลดหนี้หรือใบเพิ่มหนี้นี้ไม่มีมูลค่า กรุณาป้อนรายการผลต่าง</translation>
    </message>
    <message>
        <source>A credit note cannot take more than the value left on the invoice: %1 is left, the note takes %2.</source>
        <translation>ใบลดหนี้ลดมูลค่าได้ไม่เกินมูลค่าคงเหลือของใบกำกับภาษี มูลค่าคงเหลือ %1 แต่ใบลดหนี้นี้ลด %2</translation>
    </message>
    <message>
        <source>The document was changed at another desk meanwhile. Nothing was changed here; look at it again.</source>
        <translation>เอกสารถูกแก้ไขจากเครื่องอื่นในระหว่างนี้ ไม่มีการเปลี่ยนแปลงใดที่เครื่องนี้ กรุณาตรวจดูเอกสารอีกครั้ง</translation>
    </message>
    <message>
        <source>Document %1 has a type or state this program does not know (&apos;%2&apos;, &apos;%3&apos;).</source>
        <translation>เอกสาร %1 มีประเภทหรือสถานะที่โปรแกรมนี้ไม่รู้จัก (&apos;%2&apos;, &apos;%3&apos;)</translation>
    </message>
</context>
<context>
    <name>TaxDocumentCommands</name>
    <message>
        <source>Cancel Invoice</source>
        <translation>ยกเลิกใบกำกับภาษี</translation>
    </message>
    <message>
        <source>%1 %2 of %3 will be stamped cancelled. It is kept with its number and lines, prints with the CANCELLED mark and no longer counts as a sale.</source>
        <translation>%1 %2 ลงวันที่ %3 จะถูกประทับตรายกเลิก เอกสารยังเก็บไว้พร้อมเลขที่และรายการ พิมพ์ออกมาพร้อมตรายกเลิก และไม่นับเป็นยอดขายอีกต่อไป</translation>
    </message>
    <message>
        <source>%1 %2 is cancelled.</source>
        <translation>ยกเลิก%1 %2 แล้ว</translation>
    </message>
    <message>
        <source>Cancel and Replace</source>
        <translation>ยกเลิกและออกฉบับใหม่แทน</translation>
    </message>
    <message>
        <source>Tax invoice %1 of %2 will be stamped cancelled and kept. A new draft copying it is made in its place, naming the invoice it replaces, and opens in the editor.</source>
        <translation>ใบกำกับภาษี %1 ลงวันที่ %2 จะถูกประทับตรายกเลิกและเก็บไว้ แล้วสร้างฉบับร่างใหม่ที่คัดลอกจากฉบับเดิมขึ้นแทน โดยอ้างถึงเลขที่ฉบับที่ถูกแทน และเปิดในหน้าต่างแก้ไข</translation>
    </message>
    <message>
        <source>Tax invoice %1 is cancelled. Its replacement %2 is a new draft: check it, then print it to issue it.</source>
        <translation>ยกเลิกใบกำกับภาษี %1 แล้ว ฉบับที่ออกแทนคือ %2 ซึ่งเป็นฉบับร่าง: ตรวจสอบแล้วพิมพ์เพื่อออกเอกสาร</translation>
    </message>
    <message>
        <source>A credit note against tax invoice %1 of %2, whose value before VAT is now %3: a credit note takes at most that much. Enter the lines of the difference in the editor that opens next.</source>
        <translation>ใบลดหนี้อ้างถึงใบกำกับภาษี %1 ลงวันที่ %2 ซึ่งขณะนี้มีมูลค่าก่อนภาษีมูลค่าเพิ่ม %3 ใบลดหนี้ลดได้ไม่เกินมูลค่านี้ ใส่รายการของผลต่างในหน้าต่างแก้ไขที่เปิดถัดไป</translation>
    </message>
    <message>
        <source>A debit note against tax invoice %1 of %2, whose value before VAT is now %3. Enter the lines of the difference in the editor that opens next.</source>
        <translation>ใบเพิ่มหนี้อ้างถึงใบกำกับภาษี %1 ลงวันที่ %2 ซึ่งขณะนี้มีมูลค่าก่อนภาษีมูลค่าเพิ่ม %3 ใส่รายการของผลต่างในหน้าต่างแก้ไขที่เปิดถัดไป</translation>
    </message>
    <message>
        <source>New Credit Note</source>
        <translation>ออกใบลดหนี้</translation>
    </message>
    <message>
        <source>New Debit Note</source>
        <translation>ออกใบเพิ่มหนี้</translation>
    </message>
    <message>
        <source>%1 %2 has no lines, so it changes nothing and was not kept.</source>
        <translation>%1 %2 ไม่มีรายการ จึงไม่เปลี่ยนแปลงมูลค่าใดและไม่ได้เก็บไว้</translation>
    </message>
</context>
<context>
    <name>brimvale-db</name>
    <message>
        <source>a command is missing
</source>
        <translation>ไม่ได้ระบุคำสั่ง
</translation>
    </message>
    <message>
        <source>(brimvale-db --help lists the commands)</source>
        <translation>(brimvale-db --help แสดงรายการคำสั่ง)</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>ไม่รู้จักตัวเลือก &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>ไม่รู้จักคำสั่ง &apos;%1&apos;</translation>
    </message>
    <message>
        <source> (brimvale-db --help lists the commands)</source>
        <translation> (brimvale-db --help แสดงรายการคำสั่ง)</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos; for %2 (brimvale-db %2 --help says what it takes)</source>
        <translation>ไม่รู้จักตัวเลือก &apos;%1&apos; ของคำสั่ง %2 (brimvale-db %2 --help บอกสิ่งที่คำสั่งนี้รับ)</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: a file name beginning with &quot;-&quot; is refused, since it reads as an option</source>
        <translation>&apos;%1&apos;: ไม่รับชื่อไฟล์ที่ขึ้นต้นด้วย &quot;-&quot; เนื่องจากจะถูกอ่านเป็นตัวเลือก</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is damaged (integrity check failed): %2</source>
        <translation>&apos;%1&apos; เสียหาย (ตรวจสอบความถูกต้องของไฟล์ไม่ผ่าน): %2</translation>
    </message>
    <message>
        <source>%1 needs a whole number of at least %2, not &apos;%3&apos;.</source>
        <translation>%1 ต้องเป็นจำนวนเต็มตั้งแต่ %2 ขึ้นไป ไม่ใช่ &apos;%3&apos;</translation>
    </message>
    <message>
        <source>%1 needs a value.</source>
        <translation>%1 ต้องระบุค่า</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>ไม่รู้จักตัวเลือก &apos;%1&apos;</translation>
    </message>
    <message>
        <source>usage: brimvale-db demo [--invoices N] [--lines-per-invoice N] FILE</source>
        <translation>วิธีใช้: brimvale-db demo [--invoices N] [--lines-per-invoice N] FILE</translation>
    </message>
    <message>
        <source>init takes one file</source>
        <translation>คำสั่ง init รับไฟล์หนึ่งไฟล์</translation>
    </message>
    <message>
        <source>pg_dump is not installed (Debian package postgresql-client).</source>
        <translation>ไม่ได้ติดตั้ง pg_dump (แพ็กเกจ Debian ชื่อ postgresql-client)</translation>
    </message>
    <message>
        <source>pg_dump failed: %1</source>
        <translation>pg_dump ทำงานไม่สำเร็จ: %1</translation>
    </message>
    <message>
        <source>invoice &apos;%1&apos; is missing, but %2 line(s) of it remain (items %3)</source>
        <translation>ไม่มีใบกำกับภาษี &apos;%1&apos; แต่ยังมีรายการของใบกำกับภาษีนี้เหลืออยู่ %2 รายการ (ลำดับ %3)</translation>
    </message>
    <message>
        <source>%1: %2 holds %3 where a number belongs</source>
        <translation>%1: %2 มีค่า %3 ในที่ที่ต้องเป็นตัวเลข</translation>
    </message>
    <message>
        <source>invoice &apos;%1&apos; has no lines</source>
        <translation>ใบกำกับภาษี &apos;%1&apos; ไม่มีรายการ</translation>
    </message>
    <message>
        <source>%1 is %2, its lines give %3</source>
        <translation>%1 เป็น %2 แต่รายการรวมได้ %3</translation>
    </message>
    <message>
        <source>lines without an invoice number</source>
        <translation>รายการที่ไม่มีเลขที่ใบกำกับภาษี</translation>
    </message>
    <message>
        <source>%1: %2 line(s), but no line count and sums are kept for it</source>
        <translation>%1: มี %2 รายการ แต่ไม่มีการเก็บจำนวนรายการและยอดรวมไว้</translation>
    </message>
    <message>
        <source>%1: the line count and sums kept for it do not agree with its lines (%2)</source>
        <translation>%1: จำนวนรายการและยอดรวมที่เก็บไว้ไม่ตรงกับรายการจริง (%2)</translation>
    </message>
    <message>
        <source>%1: a line count and sums are kept for it (%2 line(s)), but it has no lines</source>
        <translation>%1: มีการเก็บจำนวนรายการและยอดรวมไว้ (%2 รายการ) แต่ไม่มีรายการจริง</translation>
    </message>
    <message>
        <source>%1 number %2 is not in use</source>
        <translation>เลขที่%1 %2 ไม่ได้ถูกใช้</translation>
    </message>
    <message>
        <source>%1 numbers %2 to %3 are not in use</source>
        <translation>เลขที่%1 %2 ถึง %3 ไม่ได้ถูกใช้</translation>
    </message>
    <message>
        <source>check takes one file, or --server SERVER</source>
        <translation>คำสั่ง check รับไฟล์หนึ่งไฟล์ หรือ --server SERVER</translation>
    </message>
    <message>
        <source>backup takes the file (or --server SERVER) and the name of the copy</source>
        <translation>คำสั่ง backup รับไฟล์ (หรือ --server SERVER) และชื่อไฟล์สำรอง</translation>
    </message>
    <message>
        <source>&apos;%1&apos; already exists; it is left as it is.</source>
        <translation>มีไฟล์ &apos;%1&apos; อยู่แล้ว จึงไม่ได้แก้ไขไฟล์นั้น</translation>
    </message>
    <message>
        <source>Cannot write &apos;%1&apos;: %2</source>
        <translation>ไม่สามารถเขียน &apos;%1&apos; ได้: %2</translation>
    </message>
    <message>
        <source>Cannot move the copy into place at &apos;%1&apos;.</source>
        <translation>ไม่สามารถย้ายไฟล์สำรองไปไว้ที่ &apos;%1&apos; ได้</translation>
    </message>
    <message>
        <source>migrate takes one file, or --server SERVER</source>
        <translation>คำสั่ง migrate รับไฟล์หนึ่งไฟล์ หรือ --server SERVER</translation>
    </message>
    <message>
        <source>--copies takes original, copy or both, not &apos;%1&apos;; no PDF was written.</source>
        <translation>--copies รับค่า original, copy หรือ both ไม่ใช่ &apos;%1&apos; ไม่ได้เขียนไฟล์ PDF</translation>
    </message>
    <message>
        <source>--copies needs a value: original, copy or both</source>
        <translation>--copies ต้องระบุค่า: original, copy หรือ both</translation>
    </message>
    <message>
        <source>&apos;%1&apos; does not exist.</source>
        <translation>ไม่มี &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; holds no settings (company, tax ID, VAT rate); start the program once to enter them. No PDF was written.</source>
        <translation>&apos;%1&apos; ยังไม่มีการตั้งค่า (กิจการ เลขประจำตัวผู้เสียภาษี อัตราภาษีมูลค่าเพิ่ม) กรุณาเปิดโปรแกรมหนึ่งครั้งเพื่อป้อนข้อมูล ไม่ได้เขียนไฟล์ PDF</translation>
    </message>
    <message>
        <source>There is no invoice %1 in &apos;%2&apos;; no PDF was written.</source>
        <translation>ไม่มีใบกำกับภาษี %1 ใน &apos;%2&apos; ไม่ได้เขียนไฟล์ PDF</translation>
    </message>
    <message>
        <source>The server is named without its %1: give host=...;port=...;database=...;user=...;password=...;sslmode=...</source>
        <translation>การระบุเซิร์ฟเวอร์ขาด %1 กรุณาระบุ host=...;port=...;database=...;user=...;password=...;sslmode=...</translation>
    </message>
    <message>
        <source>pg-init takes the server: host=...;port=...;database=...;user=...;password=...;sslmode=...</source>
        <translation>คำสั่ง pg-init รับเซิร์ฟเวอร์: host=...;port=...;database=...;user=...;password=...;sslmode=...</translation>
    </message>
    <message>
        <source>link takes the file and the server</source>
        <translation>คำสั่ง link รับไฟล์และเซิร์ฟเวอร์</translation>
    </message>
    <message>
        <source>unlink takes one file</source>
        <translation>คำสั่ง unlink รับไฟล์หนึ่งไฟล์</translation>
    </message>
    <message>
        <source>copy-to-pg takes the file and the server</source>
        <translation>คำสั่ง copy-to-pg รับไฟล์และเซิร์ฟเวอร์</translation>
    </message>
    <message>
        <source>%1 already holds data (%2); the copy goes only into a database fresh from pg-init. Nothing was copied.</source>
        <translation>%1 มีข้อมูลอยู่แล้ว (%2) จะคัดลอกได้เฉพาะไปยังฐานข้อมูลที่เพิ่งสร้างด้วย pg-init เท่านั้น ไม่มีข้อมูลใดถูกคัดลอก</translation>
    </message>
    <message>
        <source>%1: %2 row(s) in the file but %3 on the server; nothing was copied.</source>
        <translation>%1: ในไฟล์มี %2 แถว แต่บนเซิร์ฟเวอร์มี %3 แถว ไม่มีข้อมูลใดถูกคัดลอก</translation>
    </message>
    <message>
        <source>%1.%2 sums to %3 in the file but %4 on the server; nothing was copied.</source>
        <translation>%1.%2 ในไฟล์รวมได้ %3 แต่บนเซิร์ฟเวอร์รวมได้ %4 ไม่มีข้อมูลใดถูกคัดลอก</translation>
    </message>
    <message>
        <source>print-invoice takes the file, the invoice number and the PDF&apos;s name (and --copies original|copy|both or --pdfa)</source>
        <translation>คำสั่ง print-invoice รับไฟล์ เลขที่ใบกำกับภาษี และชื่อไฟล์ PDF (และ --copies original|copy|both หรือ --pdfa)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; must end in .%2; nothing was written.</source>
        <translation>ชื่อไฟล์ &apos;%1&apos; ต้องลงท้ายด้วย .%2 ไม่ได้เขียนไฟล์ใด</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no tax month: write it YYYY-MM, as 2026-01; nothing was written.</source>
        <translation>&apos;%1&apos; ไม่ใช่เดือนภาษี ให้เขียนเป็น YYYY-MM เช่น 2026-01 ไม่ได้เขียนไฟล์ใด</translation>
    </message>
    <message>
        <source>&apos;%1&apos; lies in the year %2: write the year in the Christian era (%3 for %2 of the Buddhist era); nothing was written.</source>
        <translation>&apos;%1&apos; อยู่ในปี %2 ให้เขียนปีเป็นคริสต์ศักราช (%3 สำหรับปี พ.ศ. %2) ไม่ได้เขียนไฟล์ใด</translation>
    </message>
    <message>
        <source>export takes a file (or --server SERVER), invoices, customers or products, and the file to write (.xlsx or .csv)</source>
        <translation>คำสั่ง export รับไฟล์ (หรือ --server SERVER) invoices (ใบกำกับภาษี), customers (ลูกค้า) หรือ products (สินค้า) และไฟล์ที่จะเขียน (.xlsx หรือ .csv)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no list: export invoices, customers or products; nothing was written.</source>
        <translation>&apos;%1&apos; ไม่ใช่รายการที่ส่งออกได้ ให้ใช้ invoices (ใบกำกับภาษี), customers (ลูกค้า) หรือ products (สินค้า) ไม่ได้เขียนไฟล์ใด</translation>
    </message>
    <message>
        <source>sales-tax-report takes a file (or --server SERVER), the tax month (YYYY-MM) and the file to write (.pdf, .xlsx or .csv)</source>
        <translation>คำสั่ง sales-tax-report รับไฟล์ (หรือ --server SERVER) เดือนภาษี (YYYY-MM) และไฟล์ที่จะเขียน (.pdf, .xlsx หรือ .csv)</translation>
    </message>
    <message>
        <source>The database holds no settings (company, tax ID); start the program once to enter them. Nothing was written.</source>
        <translation>ฐานข้อมูลยังไม่มีการตั้งค่า (กิจการ เลขประจำตัวผู้เสียภาษี) กรุณาเปิดโปรแกรมหนึ่งครั้งเพื่อป้อนข้อมูล ไม่ได้เขียนไฟล์ใด</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: invoice %2 and its lines, as read from the file, do not agree with the line count and sums it keeps for them (brimvale-db check tells more). No PDF was written.</source>
        <translation>&apos;%1&apos;: ใบกำกับภาษี %2 และรายการของใบกำกับภาษีนี้ที่อ่านจากไฟล์ ไม่ตรงกับจำนวนรายการและยอดรวมที่ไฟล์เก็บไว้ (ดูรายละเอียดได้ด้วย brimvale-db check) ไม่ได้เขียนไฟล์ PDF</translation>
    </message>
    <message>
        <source>There is no invoice %1 in &apos;%2&apos;; nothing was sent.</source>
        <translation>ไม่มีใบกำกับภาษี %1 ใน &apos;%2&apos; ไม่ได้ส่งสิ่งใดออกไป</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: invoice %2 and its lines, as read from the file, do not agree with the line count and sums it keeps for them (brimvale-db check tells more). Nothing was sent.</source>
        <translation>&apos;%1&apos;: ใบกำกับภาษี %2 และรายการของใบกำกับภาษีนี้ที่อ่านจากไฟล์ ไม่ตรงกับจำนวนรายการและยอดรวมที่ไฟล์เก็บไว้ (ดูรายละเอียดได้ด้วย brimvale-db check) ไม่ได้ส่งสิ่งใดออกไป</translation>
    </message>
</context>
<context>
    <name>data</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; ไม่ใช่ตัวเลขที่ถูกต้อง</translation>
    </message>
    <message>
        <source>&apos;&apos; is not a valid integer value</source>
        <translation>ค่าว่างไม่ใช่จำนวนเต็มที่ถูกต้อง</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ไม่ใช่จำนวนเต็มที่ถูกต้อง</translation>
    </message>
    <message>
        <source>The database schema is missing from the program.</source>
        <translation>โปรแกรมไม่มีโครงสร้างฐานข้อมูลอยู่ภายใน</translation>
    </message>
    <message>
        <source>&apos;%1&apos; already exists; it is left as it is.</source>
        <translation>มีไฟล์ &apos;%1&apos; อยู่แล้ว จึงไม่ได้แก้ไขไฟล์นั้น</translation>
    </message>
    <message>
        <source>Cannot create the folder &apos;%1&apos;.</source>
        <translation>ไม่สามารถสร้างโฟลเดอร์ &apos;%1&apos; ได้</translation>
    </message>
    <message>
        <source>cannot move the new file into place</source>
        <translation>ไม่สามารถย้ายไฟล์ใหม่ไปไว้ในตำแหน่งที่กำหนดได้</translation>
    </message>
    <message>
        <source>Cannot create the database &apos;%1&apos;: %2</source>
        <translation>ไม่สามารถสร้างฐานข้อมูล &apos;%1&apos; ได้: %2</translation>
    </message>
    <message>
        <source>Cannot open the folder &apos;%1&apos;.</source>
        <translation>ไม่สามารถเปิดโฟลเดอร์ &apos;%1&apos; ได้</translation>
    </message>
    <message>
        <source>Invoice %1 is open at another desk (user %2 on %3). It opens here read-only; changes can be made once it is closed there.</source>
        <translation>ใบกำกับภาษี %1 เปิดอยู่ที่เครื่องอื่น (ผู้ใช้ %2 ที่เครื่อง %3) จึงเปิดที่นี่ได้เพื่ออ่านอย่างเดียว จะแก้ไขได้เมื่อเครื่องนั้นปิดใบกำกับภาษีนี้แล้ว</translation>
    </message>
    <message>
        <source>an unknown machine</source>
        <translation>เครื่องที่ไม่ทราบชื่อ</translation>
    </message>
    <message>
        <source>Cannot make a new number: both the prefix and the start number are empty.</source>
        <translation>ไม่สามารถสร้างเลขที่ใหม่ได้ เนื่องจากไม่ได้กำหนดทั้งอักษรนำหน้าและเลขที่เริ่มต้น</translation>
    </message>
    <message>
        <source>Cannot find a free number after &apos;%1&apos;.</source>
        <translation>ไม่พบเลขที่ที่ยังว่างถัดจาก &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Customer %1 (%2) cannot be deleted: %3 invoice(s) are made out to it, and they must keep their buyer.</source>
        <translation>ลบลูกค้า %1 (%2) ไม่ได้ เนื่องจากมีใบกำกับภาษี %3 ฉบับออกในนามลูกค้ารายนี้ และต้องคงข้อมูลผู้ซื้อไว้</translation>
    </message>
    <message>
        <source>Payment term %1 cannot be deleted: %2 customer(s) and %3 invoice(s) use it.</source>
        <translation>ลบเงื่อนไขการชำระเงิน %1 ไม่ได้ เนื่องจากมีลูกค้า %2 ราย และใบกำกับภาษี %3 ฉบับใช้อยู่</translation>
    </message>
    <message>
        <source>Shipping method %1 cannot be deleted: %2 invoice(s) use it.</source>
        <translation>ลบวิธีการขนส่ง %1 ไม่ได้ เนื่องจากมีใบกำกับภาษี %2 ฉบับใช้อยู่</translation>
    </message>
    <message>
        <source>Cannot make a backup copy of &apos;%1&apos; before bringing it up to date: %2</source>
        <translation>ไม่สามารถสำรองไฟล์ &apos;%1&apos; ก่อนปรับรุ่นฐานข้อมูลได้: %2</translation>
    </message>
    <message>
        <source>Cannot make a backup copy of &apos;%1&apos; before bringing it up to date: the copy cannot be put in place at &apos;%2&apos;.</source>
        <translation>ไม่สามารถสำรองไฟล์ &apos;%1&apos; ก่อนปรับรุ่นฐานข้อมูลได้ เนื่องจากวางไฟล์สำรองที่ &apos;%2&apos; ไม่ได้</translation>
    </message>
    <message>
        <source>The program has %1 steps to schema version %2 (%3).</source>
        <translation>โปรแกรมมีขั้นตอนปรับโครงสร้างฐานข้อมูลไปเป็นรุ่น %2 อยู่ %1 ขั้นตอน (%3)</translation>
    </message>
    <message>
        <source>The program has no step to schema version %1.</source>
        <translation>โปรแกรมไม่มีขั้นตอนปรับโครงสร้างฐานข้อมูลไปเป็นรุ่น %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; was written by a newer version of Brimvale (schema version %2); this version reads files up to schema version %3. Please use the newer program; the file is left as it is.</source>
        <translation>&apos;%1&apos; ถูกบันทึกด้วย Brimvale รุ่นที่ใหม่กว่า (โครงสร้างฐานข้อมูลรุ่น %2) โปรแกรมรุ่นนี้อ่านได้ถึงโครงสร้างรุ่น %3 เท่านั้น กรุณาใช้โปรแกรมรุ่นใหม่ ไฟล์ไม่ได้ถูกแก้ไข</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has schema version %2 and must be brought up to version %3 before this program can use it, but the file or its folder cannot be written. Open it once where it can be written; the file is left as it is.</source>
        <translation>&apos;%1&apos; มีโครงสร้างฐานข้อมูลรุ่น %2 ซึ่งต้องปรับเป็นรุ่น %3 ก่อนโปรแกรมนี้จะใช้ได้ แต่ไม่สามารถเขียนไฟล์หรือโฟลเดอร์ของไฟล์นั้นได้ กรุณาเปิดไฟล์นี้หนึ่งครั้งในที่ที่เขียนได้ ไฟล์ไม่ได้ถูกแก้ไข</translation>
    </message>
    <message>
        <source>Cannot bring &apos;%1&apos; up to schema version %2: %3. The file is left at schema version %4; the copy made before is &apos;%5&apos;.</source>
        <translation>ไม่สามารถปรับ &apos;%1&apos; เป็นโครงสร้างฐานข้อมูลรุ่น %2 ได้: %3 ไฟล์ยังคงเป็นรุ่น %4 และไฟล์สำรองที่ทำไว้ก่อนหน้าคือ &apos;%5&apos;</translation>
    </message>
    <message>
        <source>The server is named without its %1 (host=...;port=...;database=...;user=...;password=...;sslmode=...).</source>
        <translation>การระบุเซิร์ฟเวอร์ขาด %1 (host=...;port=...;database=...;user=...;password=...;sslmode=...)</translation>
    </message>
    <message>
        <source>The program has %1 server schema steps to schema version %2 (%3).</source>
        <translation>โปรแกรมมีขั้นตอนปรับโครงสร้างฐานข้อมูลบนเซิร์ฟเวอร์ไปเป็นรุ่น %2 อยู่ %1 ขั้นตอน (%3)</translation>
    </message>
    <message>
        <source>The program has no server schema step to schema version %1.</source>
        <translation>โปรแกรมไม่มีขั้นตอนปรับโครงสร้างฐานข้อมูลบนเซิร์ฟเวอร์ไปเป็นรุ่น %1</translation>
    </message>
    <message>
        <source>The database &apos;%1&apos; is not empty; the schema is made only in an empty database. It holds %2. It is left as it is.</source>
        <translation>ฐานข้อมูล &apos;%1&apos; ไม่ว่าง จะสร้างโครงสร้างได้เฉพาะในฐานข้อมูลว่างเท่านั้น ฐานข้อมูลนี้มี %2 อยู่ จึงไม่ได้แก้ไข</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a database of this program.</source>
        <translation>&apos;%1&apos; ไม่ใช่ฐานข้อมูลของโปรแกรมนี้</translation>
    </message>
    <message>
        <source>&apos;%1&apos; was written by a newer version of Brimvale (schema version %2); this version works up to schema version %3. It is left as it is.</source>
        <translation>&apos;%1&apos; ถูกบันทึกด้วย Brimvale รุ่นที่ใหม่กว่า (โครงสร้างฐานข้อมูลรุ่น %2) โปรแกรมรุ่นนี้ใช้ได้ถึงโครงสร้างรุ่น %3 เท่านั้น จึงไม่ได้แก้ไข</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has schema version %2, older than any server schema of Brimvale.</source>
        <translation>&apos;%1&apos; มีโครงสร้างฐานข้อมูลรุ่น %2 ซึ่งเก่ากว่าโครงสร้างบนเซิร์ฟเวอร์ทุกรุ่นของ Brimvale</translation>
    </message>
    <message>
        <source>Cannot make the folder &apos;%1&apos; for the server password.</source>
        <translation>ไม่สามารถสร้างโฟลเดอร์ &apos;%1&apos; สำหรับเก็บรหัสผ่านเซิร์ฟเวอร์ได้</translation>
    </message>
    <message>
        <source>Cannot read the server password file &apos;%1&apos;.</source>
        <translation>ไม่สามารถอ่านไฟล์รหัสผ่านเซิร์ฟเวอร์ &apos;%1&apos; ได้</translation>
    </message>
    <message>
        <source>Cannot write the server password file &apos;%1&apos;: %2</source>
        <translation>ไม่สามารถเขียนไฟล์รหัสผ่านเซิร์ฟเวอร์ &apos;%1&apos; ได้: %2</translation>
    </message>
    <message>
        <source>The TAX ID %1 is not a Thai taxpayer number (13 digits with a valid check digit). It is kept as typed; check it if the buyer or seller is Thai.</source>
        <translation>เลขประจำตัวผู้เสียภาษี %1 ไม่ใช่เลขประจำตัวผู้เสียภาษีของไทย (13 หลัก และหลักตรวจสอบถูกต้อง) โปรแกรมเก็บไว้ตามที่พิมพ์ กรุณาตรวจสอบหากผู้ซื้อหรือผู้ขายเป็นผู้เสียภาษีในไทย</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a branch number: type up to five digits (00000 is the head office, 00012 branch 12), or leave it empty.</source>
        <translation>&apos;%1&apos; ไม่ใช่เลขที่สาขา กรุณาพิมพ์ตัวเลขไม่เกินห้าหลัก (00000 คือสำนักงานใหญ่ 00012 คือสาขาที่ 12) หรือเว้นว่างไว้</translation>
    </message>
</context>
<context>
    <name>data::MailPassword</name>
    <message>
        <source>Cannot read the mail password file &apos;%1&apos;.</source>
        <translation>ไม่สามารถอ่านไฟล์รหัสผ่านอีเมล &apos;%1&apos; ได้</translation>
    </message>
    <message>
        <source>Cannot make the folder &apos;%1&apos; for the mail password.</source>
        <translation>ไม่สามารถสร้างโฟลเดอร์ &apos;%1&apos; สำหรับเก็บรหัสผ่านอีเมลได้</translation>
    </message>
    <message>
        <source>Cannot write the mail password file &apos;%1&apos;: %2</source>
        <translation>ไม่สามารถเขียนไฟล์รหัสผ่านอีเมล &apos;%1&apos; ได้: %2</translation>
    </message>
</context>
<context>
    <name>db::Connection</name>
    <message>
        <source>The database &apos;%1&apos; is read-only: changes cannot be saved.</source>
        <translation>ฐานข้อมูล &apos;%1&apos; เปิดได้เพื่ออ่านอย่างเดียว จึงบันทึกการเปลี่ยนแปลงไม่ได้</translation>
    </message>
    <message>
        <source>The connection to the database server &apos;%1&apos; was lost: the changes were not saved. What you entered is still on screen; save again once the server can be reached.</source>
        <translation>การเชื่อมต่อกับเซิร์ฟเวอร์ฐานข้อมูล &apos;%1&apos; ขาดหาย การเปลี่ยนแปลงยังไม่ได้บันทึก ข้อมูลที่ป้อนไว้ยังอยู่บนหน้าจอ กรุณาบันทึกอีกครั้งเมื่อติดต่อเซิร์ฟเวอร์ได้แล้ว</translation>
    </message>
    <message>
        <source>The disk is full: nothing was saved. Free some space on the disk that holds &apos;%1&apos;, then save again; what you entered is still on screen.</source>
        <translation>ดิสก์เต็ม ไม่มีข้อมูลใดถูกบันทึก กรุณาเพิ่มพื้นที่ว่างบนดิสก์ที่เก็บ &apos;%1&apos; แล้วบันทึกอีกครั้ง ข้อมูลที่ป้อนไว้ยังอยู่บนหน้าจอ</translation>
    </message>
    <message>
        <source>The database file &apos;%1&apos; could not be read or written (an input/output error of the disk): nothing was saved.</source>
        <translation>อ่านหรือเขียนไฟล์ฐานข้อมูล &apos;%1&apos; ไม่ได้ (ดิสก์อ่านเขียนผิดพลาด) ไม่มีข้อมูลใดถูกบันทึก</translation>
    </message>
    <message>
        <source>The computer ran out of memory: nothing was saved.</source>
        <translation>หน่วยความจำของเครื่องไม่พอ ไม่มีข้อมูลใดถูกบันทึก</translation>
    </message>
    <message>
        <source>The save was interrupted: nothing was saved.</source>
        <translation>การบันทึกถูกขัดจังหวะ ไม่มีข้อมูลใดถูกบันทึก</translation>
    </message>
    <message>
        <source>The changes were undone because a part of them failed.</source>
        <translation>การเปลี่ยนแปลงทั้งหมดถูกยกเลิก เนื่องจากบางส่วนทำไม่สำเร็จ</translation>
    </message>
    <message>
        <source>The database is busy at another desk and did not become free within 5 seconds; nothing was saved. Try again.</source>
        <translation>ฐานข้อมูลกำลังถูกใช้งานที่เครื่องอื่น และไม่ว่างภายใน 5 วินาที ไม่มีข้อมูลใดถูกบันทึก กรุณาลองอีกครั้ง</translation>
    </message>
    <message>
        <source>The database driver %1 is not installed.</source>
        <translation>ไม่ได้ติดตั้งไดรเวอร์ฐานข้อมูล %1</translation>
    </message>
    <message>
        <source>No database is open, so nothing can be read or saved.</source>
        <translation>ยังไม่ได้เปิดฐานข้อมูล จึงอ่านหรือบันทึกข้อมูลไม่ได้</translation>
    </message>
    <message>
        <source>The database &apos;%1&apos; is not open, so nothing can be read or saved.</source>
        <translation>ฐานข้อมูล &apos;%1&apos; ไม่ได้เปิดอยู่ จึงอ่านหรือบันทึกข้อมูลไม่ได้</translation>
    </message>
    <message>
        <source>No transaction is active.</source>
        <translation>ไม่มีรายการบันทึกข้อมูล (transaction) ที่ดำเนินอยู่</translation>
    </message>
    <message>
        <source>The transaction has already ended.</source>
        <translation>รายการบันทึกข้อมูล (transaction) สิ้นสุดไปแล้ว</translation>
    </message>
</context>
<context>
    <name>db::DataSet</name>
    <message>
        <source>No database is open, so nothing can be read or saved.</source>
        <translation>ยังไม่ได้เปิดฐานข้อมูล จึงอ่านหรือบันทึกข้อมูลไม่ได้</translation>
    </message>
    <message>
        <source>a whole number from -2147483648 to 2147483647</source>
        <translation>จำนวนเต็มตั้งแต่ -2147483648 ถึง 2147483647</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>ตัวเลข</translation>
    </message>
    <message>
        <source>a date</source>
        <translation>วันที่</translation>
    </message>
    <message>
        <source>yes or no</source>
        <translation>ใช่หรือไม่ใช่</translation>
    </message>
    <message>
        <source>a value of its column</source>
        <translation>ค่าของคอลัมน์นั้น</translation>
    </message>
    <message>
        <source>column %1</source>
        <translation>คอลัมน์ %1</translation>
    </message>
    <message>
        <source>column %1 of table %2</source>
        <translation>คอลัมน์ %1 ของตาราง %2</translation>
    </message>
    <message>
        <source>The value &apos;%1&apos; in %2%3 does not read as %4: it is shown empty, and nothing is worked out from it until it is corrected.</source>
        <translation>ค่า &apos;%1&apos; ใน%2%3 อ่านเป็น%4ไม่ได้ จึงแสดงเป็นค่าว่าง และจะไม่นำไปคำนวณจนกว่าจะแก้ไขให้ถูกต้อง</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>... and %1 more.</source>
        <translation>... และอีก %1 รายการ</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; cannot be modified</source>
        <translation>แก้ไขช่อง &apos;%1&apos; ไม่ได้</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; ไม่ใช่ตัวเลขที่ถูกต้อง</translation>
    </message>
    <message>
        <source>Cannot modify a read-only dataset</source>
        <translation>แก้ไขข้อมูลที่เปิดไว้แบบอ่านอย่างเดียวไม่ได้</translation>
    </message>
    <message>
        <source>Row cannot be located after it was written.</source>
        <translation>หาแถวข้อมูลไม่พบหลังจากบันทึกแล้ว</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; holds at most %2 characters; the value given has %3.</source>
        <translation>ช่อง &apos;%1&apos; รับได้ไม่เกิน %2 ตัวอักษร แต่ค่าที่ป้อนมี %3 ตัวอักษร</translation>
    </message>
    <message>
        <source>The dataset is being edited.</source>
        <translation>ข้อมูลชุดนี้กำลังถูกแก้ไขอยู่</translation>
    </message>
    <message>
        <source>Cannot perform this operation on an empty dataset</source>
        <translation>ทำรายการนี้ไม่ได้ เพราะไม่มีข้อมูล</translation>
    </message>
    <message>
        <source>Cannot perform this operation on a closed dataset</source>
        <translation>ทำรายการนี้ไม่ได้ เพราะข้อมูลยังไม่ได้เปิด</translation>
    </message>
    <message>
        <source>Dataset not in edit or insert mode</source>
        <translation>ข้อมูลไม่ได้อยู่ในระหว่างแก้ไขหรือเพิ่มรายการ</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ไม่ใช่จำนวนเต็มที่ถูกต้อง</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid boolean value</source>
        <translation>&apos;%1&apos; ไม่ใช่ค่าใช่/ไม่ใช่ที่ถูกต้อง</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid date</source>
        <translation>&apos;%1&apos; ไม่ใช่วันที่ที่ถูกต้อง</translation>
    </message>
    <message>
        <source>Cannot find the table or stored query &apos;%1&apos;.</source>
        <translation>ไม่พบตารางหรือคิวรีที่บันทึกไว้ &apos;%1&apos;</translation>
    </message>
    <message>
        <source>This record was changed at another desk after it was opened here, so your changes were not saved; the other desk&apos;s values stay. Cancel, then open the record again to see them.</source>
        <translation>รายการนี้ถูกแก้ไขที่เครื่องอื่นหลังจากเปิดที่เครื่องนี้ จึงไม่ได้บันทึกการแก้ไขของคุณ และยังคงใช้ค่าของเครื่องอื่นไว้ กดยกเลิก แล้วเปิดรายการนี้ใหม่เพื่อดูค่าล่าสุด</translation>
    </message>
    <message>
        <source>Row cannot be located for updating. Some values may have been changed since it was last read.</source>
        <translation>หาแถวข้อมูลที่จะแก้ไขไม่พบ ค่าบางค่าอาจถูกเปลี่ยนไปหลังจากที่อ่านครั้งล่าสุด</translation>
    </message>
    <message>
        <source>Row cannot be located for deleting. Some values may have been changed since it was last read.</source>
        <translation>หาแถวข้อมูลที่จะลบไม่พบ ค่าบางค่าอาจถูกเปลี่ยนไปหลังจากที่อ่านครั้งล่าสุด</translation>
    </message>
</context>
<context>
    <name>db::DisplayFormat</name>
    <message>
        <source>&apos;%1&apos; is not a date. Type the date as %2, for example %3.</source>
        <translation>&apos;%1&apos; ไม่ใช่วันที่ กรุณาพิมพ์วันที่ในรูปแบบ %2 เช่น %3</translation>
    </message>
    <message>
        <source>The year %1 is not a Buddhist-era year: the date mask %2 takes the year of the Buddhist era (%3 for %1). Type the date as %2.</source>
        <translation>ปี %1 ไม่ใช่ปี พ.ศ. รูปแบบวันที่ %2 ใช้ปี พ.ศ. (%3 สำหรับ ค.ศ. %1) กรุณาพิมพ์วันที่ในรูปแบบ %2</translation>
    </message>
    <message>
        <source>The year %1 is a Buddhist-era year: the date mask %2 takes the year of the Christian era (%3 for %1). Type the date as %2, or choose a Buddhist-era date format in the settings.</source>
        <translation>ปี %1 เป็นปี พ.ศ. แต่รูปแบบวันที่ %2 ใช้ปี ค.ศ. (%3 สำหรับ พ.ศ. %1) กรุณาพิมพ์วันที่ในรูปแบบ %2 หรือเลือกรูปแบบวันที่แบบ พ.ศ. ในหน้าตั้งค่าระบบ</translation>
    </message>
</context>
<context>
    <name>db::GroupedSource</name>
    <message>
        <source>No database is open, so nothing can be read or saved.</source>
        <translation>ยังไม่ได้เปิดฐานข้อมูล จึงอ่านหรือบันทึกข้อมูลไม่ได้</translation>
    </message>
</context>
<context>
    <name>db::SqlDialect</name>
    <message>
        <source>Could not find file &apos;%1&apos;.</source>
        <translation>ไม่พบไฟล์ &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Cannot read file &apos;%1&apos;.</source>
        <translation>ไม่สามารถอ่านไฟล์ &apos;%1&apos; ได้</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a database file of this program.</source>
        <translation>&apos;%1&apos; ไม่ใช่ไฟล์ฐานข้อมูลของโปรแกรมนี้</translation>
    </message>
    <message>
        <source>&apos;%1&apos; was written by a newer version of the program (schema version %2); this version reads files up to schema version %3.</source>
        <translation>&apos;%1&apos; ถูกบันทึกด้วยโปรแกรมรุ่นที่ใหม่กว่า (โครงสร้างฐานข้อมูลรุ่น %2) โปรแกรมรุ่นนี้อ่านไฟล์ได้ถึงโครงสร้างรุ่น %3 เท่านั้น</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has schema version %2; this program needs version %3.</source>
        <translation>&apos;%1&apos; มีโครงสร้างฐานข้อมูลรุ่น %2 แต่โปรแกรมนี้ต้องการรุ่น %3</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is damaged (integrity check failed).</source>
        <translation>&apos;%1&apos; เสียหาย (ตรวจสอบความถูกต้องของไฟล์ไม่ผ่าน)</translation>
    </message>
    <message>
        <source>The database server &apos;%1&apos; is named without its %2.</source>
        <translation>การระบุเซิร์ฟเวอร์ฐานข้อมูล &apos;%1&apos; ขาด %2</translation>
    </message>
    <message>
        <source>The database server &apos;%1&apos; has no valid port (&apos;%2&apos;).</source>
        <translation>เซิร์ฟเวอร์ฐานข้อมูล &apos;%1&apos; ระบุพอร์ตไม่ถูกต้อง (&apos;%2&apos;)</translation>
    </message>
    <message>
        <source>The database server &apos;%1&apos; has an unknown SSL mode &apos;%2&apos;.</source>
        <translation>เซิร์ฟเวอร์ฐานข้อมูล &apos;%1&apos; ระบุโหมด SSL &apos;%2&apos; ที่ไม่รู้จัก</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a database of this program.</source>
        <translation>&apos;%1&apos; ไม่ใช่ฐานข้อมูลของโปรแกรมนี้</translation>
    </message>
    <message>
        <source>&apos;%1&apos; was written by a newer version of the program (schema version %2); this version reads databases up to schema version %3.</source>
        <translation>&apos;%1&apos; ถูกบันทึกด้วยโปรแกรมรุ่นที่ใหม่กว่า (โครงสร้างฐานข้อมูลรุ่น %2) โปรแกรมรุ่นนี้อ่านฐานข้อมูลได้ถึงโครงสร้างรุ่น %3 เท่านั้น</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has schema version %2; this program needs version %3 (brimvale-db migrate brings a server up to date).</source>
        <translation>&apos;%1&apos; มีโครงสร้างฐานข้อมูลรุ่น %2 แต่โปรแกรมนี้ต้องการรุ่น %3 (คำสั่ง brimvale-db migrate ใช้ปรับรุ่นฐานข้อมูลบนเซิร์ฟเวอร์)</translation>
    </message>
    <message>
        <source>The database server &apos;%1&apos; refused the user name or password: check the user and the password the link names.</source>
        <translation>เซิร์ฟเวอร์ฐานข้อมูล &apos;%1&apos; ไม่ยอมรับชื่อผู้ใช้หรือรหัสผ่าน กรุณาตรวจสอบชื่อผู้ใช้และรหัสผ่านที่ระบุในการเชื่อมต่อ</translation>
    </message>
    <message>
        <source>The database server &apos;%1&apos; has no database named &apos;%2&apos;.</source>
        <translation>เซิร์ฟเวอร์ฐานข้อมูล &apos;%1&apos; ไม่มีฐานข้อมูลชื่อ &apos;%2&apos;</translation>
    </message>
    <message>
        <source>The database server &apos;%1&apos; offers no encrypted connection (TLS), but the link asks for one (sslmode=%2).</source>
        <translation>เซิร์ฟเวอร์ฐานข้อมูล &apos;%1&apos; ไม่รองรับการเชื่อมต่อแบบเข้ารหัส (TLS) แต่การเชื่อมต่อกำหนดให้เข้ารหัส (sslmode=%2)</translation>
    </message>
    <message>
        <source>Nobody answers at %1: the database server &apos;%2&apos; is not running there, or cannot be reached from this computer.</source>
        <translation>ไม่มีการตอบรับที่ %1 เซิร์ฟเวอร์ฐานข้อมูล &apos;%2&apos; ไม่ได้ทำงานอยู่ที่นั่น หรือเครื่องนี้ติดต่อไปไม่ถึง</translation>
    </message>
    <message>
        <source>Cannot connect to the database server &apos;%1&apos;: %2</source>
        <translation>ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์ฐานข้อมูล &apos;%1&apos; ได้: %2</translation>
    </message>
</context>
<context>
    <name>editors::DataAwareEditor</name>
    <message>
        <source>This field</source>
        <translation>ช่องนี้</translation>
    </message>
    <message>
        <source>%1 holds at most %2 characters; with what was typed or pasted it would have %3. Nothing was added: shorten the text first.</source>
        <translation>%1 เก็บได้ไม่เกิน %2 ตัวอักษร แต่เมื่อรวมกับที่พิมพ์หรือวางแล้วจะมี %3 ตัวอักษร จึงไม่ได้เพิ่มข้อความใด กรุณาตัดข้อความให้สั้นลงก่อน</translation>
    </message>
</context>
<context>
    <name>editors::DbDateEdit</name>
    <message>
        <source>Choose the date from a calendar (F4)</source>
        <translation>เลือกวันที่จากปฏิทิน (F4)</translation>
    </message>
</context>
<context>
    <name>editors::DbEdit</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ไม่ใช่จำนวนเต็มที่ถูกต้อง</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; ไม่ใช่ตัวเลขที่ถูกต้อง</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a whole number. Enter a number without decimals.</source>
        <translation>&apos;%1&apos; ไม่ใช่จำนวนเต็ม กรุณาป้อนตัวเลขที่ไม่มีทศนิยม</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is too large for this field: it holds whole numbers from -2,147,483,648 to 2,147,483,647.</source>
        <translation>&apos;%1&apos; มากเกินกว่าที่ช่องนี้รับได้ ช่องนี้รับจำนวนเต็มตั้งแต่ -2,147,483,648 ถึง 2,147,483,647</translation>
    </message>
</context>
<context>
    <name>editors::DbLookupComboBox</name>
    <message>
        <source>There is no %1 &quot;%2&quot; in the list.</source>
        <translation>ไม่มี%1 &quot;%2&quot; ในรายการ</translation>
    </message>
    <message>
        <source>entry</source>
        <translation>รายการ</translation>
    </message>
</context>
<context>
    <name>etax::InvoiceMail</name>
    <message>
        <source>The settings were never entered: there is no sender for the e-mail.</source>
        <translation>ยังไม่เคยป้อนข้อมูลในหน้าตั้งค่าระบบ จึงไม่มีผู้ส่งอีเมล</translation>
    </message>
    <message>
        <source>The mail server&apos;s port &apos;%1&apos; is not a port number (Settings, E-mail).</source>
        <translation>พอร์ตของเซิร์ฟเวอร์อีเมล &apos;%1&apos; ไม่ใช่หมายเลขพอร์ต (ตั้งค่าระบบ แท็บ อีเมล)</translation>
    </message>
    <message>
        <source>The customer %1 has no e-mail address: enter it in the customer&apos;s window first.</source>
        <translation>ลูกค้า %1 ไม่มีที่อยู่อีเมล กรุณาป้อนอีเมลในหน้าข้อมูลลูกค้าก่อน</translation>
    </message>
    <message>
        <source>The customer&apos;s e-mail address &apos;%1&apos; is not an e-mail address.</source>
        <translation>อีเมลของลูกค้า &apos;%1&apos; ไม่ใช่ที่อยู่อีเมลที่ถูกต้อง</translation>
    </message>
    <message>
        <source>The sender&apos;s e-mail address &apos;%1&apos; is not an e-mail address (Settings, E-mail).</source>
        <translation>อีเมลผู้ส่ง &apos;%1&apos; ไม่ใช่ที่อยู่อีเมลที่ถูกต้อง (ตั้งค่าระบบ แท็บ อีเมล)</translation>
    </message>
    <message>
        <source>The CC address &apos;%1&apos; is not an e-mail address (Settings, E-mail).</source>
        <translation>ที่อยู่สำเนา (CC) &apos;%1&apos; ไม่ใช่ที่อยู่อีเมลที่ถูกต้อง (ตั้งค่าระบบ แท็บ อีเมล)</translation>
    </message>
    <message>
        <source>No mail server is set (Settings, E-mail).</source>
        <translation>ยังไม่ได้กำหนดเซิร์ฟเวอร์อีเมล (ตั้งค่าระบบ แท็บ อีเมล)</translation>
    </message>
</context>
<context>
    <name>etax::PdfA3</name>
    <message>
        <source>The archival PDF cannot be made: the font %1 is not embedded.</source>
        <translation>ไม่สามารถสร้างไฟล์ PDF สำหรับจัดเก็บถาวรได้ เนื่องจากไม่ได้ฝังฟอนต์ %1</translation>
    </message>
    <message>
        <source>The archival PDF cannot be made: the PDF is encrypted.</source>
        <translation>ไม่สามารถสร้างไฟล์ PDF สำหรับจัดเก็บถาวรได้ เนื่องจากไฟล์ PDF ถูกเข้ารหัส</translation>
    </message>
    <message>
        <source>The archival PDF cannot be made: the PDF has no colour profile.</source>
        <translation>ไม่สามารถสร้างไฟล์ PDF สำหรับจัดเก็บถาวรได้ เนื่องจากไฟล์ PDF ไม่มีโปรไฟล์สี</translation>
    </message>
    <message>
        <source>The archival PDF cannot be made: %1</source>
        <translation>ไม่สามารถสร้างไฟล์ PDF สำหรับจัดเก็บถาวรได้: %1</translation>
    </message>
</context>
<context>
    <name>etax::TaxInvoice</name>
    <message>
        <source>There is no invoice %1.</source>
        <translation>ไม่มีใบกำกับภาษี %1</translation>
    </message>
    <message>
        <source>The settings were never entered: the seller is unknown.</source>
        <translation>ยังไม่เคยป้อนข้อมูลในหน้าตั้งค่าระบบ จึงไม่ทราบข้อมูลผู้ขาย</translation>
    </message>
</context>
<context>
    <name>grid::DataGrid</name>
    <message>
        <source>Edit Filter...</source>
        <translation>แก้ไขตัวกรอง...</translation>
    </message>
    <message>
        <source>Clear Filter</source>
        <translation>ล้างตัวกรอง</translation>
    </message>
    <message>
        <source>Filter: </source>
        <translation>ตัวกรอง: </translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>ส่งออก...</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>ส่งออก</translation>
    </message>
    <message>
        <source>Excel workbook (*.xlsx);;CSV file, UTF-8 (*.csv)</source>
        <translation>สมุดงาน Excel (*.xlsx);;ไฟล์ CSV แบบ UTF-8 (*.csv)</translation>
    </message>
    <message>
        <source>Exporting %1...</source>
        <translation>กำลังส่งออก %1...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
</context>
<context>
    <name>grid::FilterDialog</name>
    <message>
        <source>Filter</source>
        <translation>ตัวกรองข้อมูล</translation>
    </message>
    <message>
        <source>Show the rows that meet</source>
        <translation>แสดงแถวที่ตรงกับ</translation>
    </message>
    <message>
        <source>all of the conditions</source>
        <translation>ทุกเงื่อนไข</translation>
    </message>
    <message>
        <source>any of the conditions</source>
        <translation>เงื่อนไขใดเงื่อนไขหนึ่ง</translation>
    </message>
    <message>
        <source>Add Condition</source>
        <translation>เพิ่มเงื่อนไข</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>ล้าง</translation>
    </message>
    <message>
        <source>Remove this condition</source>
        <translation>ลบเงื่อนไขนี้</translation>
    </message>
</context>
<context>
    <name>grid::GridTreeView</name>
    <message>
        <source>Click here to add a new row</source>
        <translation>คลิกที่นี่เพื่อเพิ่มแถวใหม่</translation>
    </message>
</context>
<context>
    <name>grid::NavigatorBar</name>
    <message>
        <source>Insert</source>
        <translation>เพิ่ม</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>ลบ</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>แก้ไข</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>บันทึก</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>โหลดข้อมูลใหม่</translation>
    </message>
</context>
<context>
    <name>grid::RowFilter</name>
    <message>
        <source>equals</source>
        <translation>เท่ากับ</translation>
    </message>
    <message>
        <source>contains</source>
        <translation>มีคำว่า</translation>
    </message>
    <message>
        <source>begins with</source>
        <translation>ขึ้นต้นด้วย</translation>
    </message>
    <message>
        <source>is greater than</source>
        <translation>มากกว่า</translation>
    </message>
    <message>
        <source>is less than</source>
        <translation>น้อยกว่า</translation>
    </message>
    <message>
        <source>is empty</source>
        <translation>ว่างเปล่า</translation>
    </message>
    <message>
        <source> and </source>
        <translation> และ </translation>
    </message>
    <message>
        <source> or </source>
        <translation> หรือ </translation>
    </message>
</context>
<context>
    <name>grid::TableExport</name>
    <message>
        <source>the finished file cannot be read back</source>
        <translation>อ่านไฟล์ที่เขียนเสร็จแล้วกลับมาตรวจสอบไม่ได้</translation>
    </message>
    <message>
        <source>the file came out incomplete (is the disk full?)</source>
        <translation>ไฟล์ที่ได้ไม่สมบูรณ์ (ดิสก์เต็มหรือไม่)</translation>
    </message>
    <message>
        <source>Cannot write &apos;%1&apos;: %2</source>
        <translation>ไม่สามารถเขียน &apos;%1&apos; ได้: %2</translation>
    </message>
    <message>
        <source>Cannot export to &apos;%1&apos;: the file name must end in .xlsx or .csv.</source>
        <translation>ไม่สามารถส่งออกไปยัง &apos;%1&apos; ได้ ชื่อไฟล์ต้องลงท้ายด้วย .xlsx หรือ .csv</translation>
    </message>
    <message>
        <source>Cannot export to &apos;%1&apos;: it is a folder.</source>
        <translation>ไม่สามารถส่งออกไปยัง &apos;%1&apos; ได้ เนื่องจากเป็นโฟลเดอร์</translation>
    </message>
    <message>
        <source>the file cannot be made</source>
        <translation>สร้างไฟล์ไม่ได้</translation>
    </message>
    <message>
        <source>a text of row %1 is longer than a spreadsheet cell holds (32,767 characters)</source>
        <translation>ข้อความในแถว %1 ยาวเกินกว่าที่เซลล์ของสเปรดชีตเก็บได้ (32,767 ตัวอักษร)</translation>
    </message>
</context>
<context>
    <name>invoice::InvoiceEmail</name>
    <message>
        <source>Invoice %1 no longer exists; there is nothing to send.</source>
        <translation>ไม่มีใบกำกับภาษี %1 แล้ว จึงไม่มีสิ่งใดให้ส่ง</translation>
    </message>
    <message>
        <source>Send invoice %1 to %2?</source>
        <translation>ต้องการส่งใบกำกับภาษี %1 ไปยัง %2 หรือไม่</translation>
    </message>
    <message>
        <source>Send invoice %1 to %2, with a copy to %3?</source>
        <translation>ต้องการส่งใบกำกับภาษี %1 ไปยัง %2 และส่งสำเนาถึง %3 หรือไม่</translation>
    </message>
    <message>
        <source>Invoice %1 was sent to %2.</source>
        <translation>ส่งใบกำกับภาษี %1 ไปยัง %2 แล้ว</translation>
    </message>
    <message>
        <source>Invoice %1 was sent to %2, with a copy to %3.</source>
        <translation>ส่งใบกำกับภาษี %1 ไปยัง %2 และส่งสำเนาถึง %3 แล้ว</translation>
    </message>
</context>
<context>
    <name>invoice::LineArithmetic</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; ไม่ใช่ตัวเลขที่ถูกต้อง</translation>
    </message>
    <message>
        <source>A quantity of %1 is refused: a line&apos;s quantity cannot be below 0.</source>
        <translation>ไม่รับจำนวน %1 เนื่องจากจำนวนในรายการต้องไม่ต่ำกว่า 0</translation>
    </message>
    <message>
        <source>The price %1 of product %2 is refused: a line&apos;s price cannot be below 0. Correct the product&apos;s price first.</source>
        <translation>ไม่รับราคา %1 ของสินค้า %2 เนื่องจากราคาในรายการต้องไม่ต่ำกว่า 0 กรุณาแก้ไขราคาสินค้าก่อน</translation>
    </message>
    <message>
        <source>A discount of %1 per unit is refused: it is more than the price of %2. A discount can be at most the price (100 %).</source>
        <translation>ไม่รับส่วนลดต่อหน่วย %1 เนื่องจากมากกว่าราคา %2 ส่วนลดต้องไม่เกินราคาสินค้า (100 %)</translation>
    </message>
    <message>
        <source>%1 of this line would be %2, more than an invoice can hold (%3). Enter a smaller quantity or price.</source>
        <translation>%1 ของรายการนี้จะเป็น %2 ซึ่งเกินกว่าที่ใบกำกับภาษีรองรับได้ (%3) กรุณาป้อนจำนวนหรือราคาที่น้อยลง</translation>
    </message>
    <message>
        <source>This line would come to %1; a line&apos;s amount cannot be below 0.</source>
        <translation>รายการนี้จะมีจำนวนเงิน %1 แต่จำนวนเงินของรายการต้องไม่ต่ำกว่า 0</translation>
    </message>
    <message>
        <source>With this line the invoice&apos;s %1 would be %2, more than an invoice can hold (%3). The line is not stored.</source>
        <translation>เมื่อรวมรายการนี้ %1 ของใบกำกับภาษีจะเป็น %2 ซึ่งเกินกว่าที่ใบกำกับภาษีรองรับได้ (%3) รายการนี้จึงไม่ได้บันทึก</translation>
    </message>
    <message>
        <source>The amounts of this line are too large to compute.</source>
        <translation>จำนวนเงินของรายการนี้มากเกินกว่าจะคำนวณได้</translation>
    </message>
    <message>
        <source>A discount of %1 % is refused: a discount can be at most 100 %.</source>
        <translation>ไม่รับส่วนลด %1 % เนื่องจากส่วนลดต้องไม่เกิน 100 %</translation>
    </message>
</context>
<context>
    <name>invoice::LineRules</name>
    <message>
        <source>The unit &quot;%1&quot; of product %2 is longer than a line&apos;s unit holds (%3 characters): the line shows &quot;%4&quot;.</source>
        <translation>หน่วยนับ &quot;%1&quot; ของสินค้า %2 ยาวเกินกว่าที่รายการเก็บได้ (%3 ตัวอักษร) รายการจึงแสดงเป็น &quot;%4&quot;</translation>
    </message>
</context>
<context>
    <name>mail::Message</name>
    <message>
        <source>&apos;%1&apos; is not an e-mail address.</source>
        <translation>&apos;%1&apos; ไม่ใช่ที่อยู่อีเมลที่ถูกต้อง</translation>
    </message>
    <message>
        <source>The message has no recipient.</source>
        <translation>อีเมลนี้ไม่มีผู้รับ</translation>
    </message>
    <message>
        <source>The subject must be one line.</source>
        <translation>หัวเรื่องต้องมีเพียงบรรทัดเดียว</translation>
    </message>
</context>
<context>
    <name>mail::SmtpSender</name>
    <message>
        <source>Mail cannot be sent: the mail library could not start.</source>
        <translation>ส่งอีเมลไม่ได้ เนื่องจากไลบรารีสำหรับส่งอีเมลเริ่มทำงานไม่ได้</translation>
    </message>
    <message>
        <source>The mail server %1 cannot be reached: %2</source>
        <translation>ไม่สามารถติดต่อเซิร์ฟเวอร์อีเมล %1 ได้: %2</translation>
    </message>
    <message>
        <source>The mail server %1 refused the login of user &apos;%2&apos;.</source>
        <translation>เซิร์ฟเวอร์อีเมล %1 ไม่ยอมรับการเข้าสู่ระบบของผู้ใช้ &apos;%2&apos;</translation>
    </message>
    <message>
        <source>The mail server %1 offers no encrypted connection (STARTTLS), so nothing was sent to it.</source>
        <translation>เซิร์ฟเวอร์อีเมล %1 ไม่รองรับการเชื่อมต่อแบบเข้ารหัส (STARTTLS) จึงไม่ได้ส่งข้อมูลใดไปยังเซิร์ฟเวอร์นี้</translation>
    </message>
    <message>
        <source>The secure connection to the mail server %1 failed: %2</source>
        <translation>เชื่อมต่อแบบเข้ารหัสกับเซิร์ฟเวอร์อีเมล %1 ไม่สำเร็จ: %2</translation>
    </message>
    <message>
        <source>The mail server %1 refused the message (%2): %3</source>
        <translation>เซิร์ฟเวอร์อีเมล %1 ไม่รับอีเมลนี้ (%2): %3</translation>
    </message>
    <message>
        <source>The message could not be sent through %1: %2</source>
        <translation>ไม่สามารถส่งอีเมลผ่าน %1 ได้: %2</translation>
    </message>
    <message>
        <source>No mail server is set (Settings, E-mail).</source>
        <translation>ยังไม่ได้กำหนดเซิร์ฟเวอร์อีเมล (ตั้งค่าระบบ แท็บ อีเมล)</translation>
    </message>
    <message>
        <source>The message has no recipient.</source>
        <translation>อีเมลนี้ไม่มีผู้รับ</translation>
    </message>
    <message>
        <source>Mail cannot be sent: out of memory.</source>
        <translation>ส่งอีเมลไม่ได้ เนื่องจากหน่วยความจำไม่พอ</translation>
    </message>
</context>
<context>
    <name>printing::InvoicePrintFlow</name>
    <message>
        <source>Invoice %1 no longer exists; there is nothing to print.</source>
        <translation>ไม่มีใบกำกับภาษี %1 แล้ว จึงไม่มีสิ่งใดให้พิมพ์</translation>
    </message>
</context>
<context>
    <name>printing::InvoiceReport</name>
    <message>
        <source>Invoice %1 cannot be printed while invoice %2 is being edited.</source>
        <translation>พิมพ์ใบกำกับภาษี %1 ไม่ได้ ขณะที่กำลังแก้ไขใบกำกับภาษี %2 อยู่</translation>
    </message>
    <message>
        <source>Invoice %1 no longer exists; there is nothing to print.</source>
        <translation>ไม่มีใบกำกับภาษี %1 แล้ว จึงไม่มีสิ่งใดให้พิมพ์</translation>
    </message>
    <message>
        <source>&quot;Company Name&quot;</source>
        <translation>&quot;ชื่อกิจการ&quot;</translation>
    </message>
    <message>
        <source>&quot;TAX ID&quot;</source>
        <translation>&quot;เลขประจำตัวผู้เสียภาษี&quot;</translation>
    </message>
    <message>
        <source> and </source>
        <translation> และ </translation>
    </message>
    <message>
        <source>The company&apos;s %1 is not entered in the settings (Settings..., tab &quot;Company&quot;). A tax invoice cannot be printed without it; nothing was printed.</source>
        <translation>ยังไม่ได้ป้อน%1ของกิจการในหน้าตั้งค่าระบบ (ตั้งค่าระบบ... แท็บ &quot;กิจการ&quot;) ใบกำกับภาษีพิมพ์ไม่ได้หากไม่มีข้อมูลนี้ ไม่มีสิ่งใดถูกพิมพ์</translation>
    </message>
    <message>
        <source>The company&apos;s %1 are not entered in the settings (Settings..., tab &quot;Company&quot;). A tax invoice cannot be printed without them; nothing was printed.</source>
        <translation>ยังไม่ได้ป้อน%1ของกิจการในหน้าตั้งค่าระบบ (ตั้งค่าระบบ... แท็บ &quot;กิจการ&quot;) ใบกำกับภาษีพิมพ์ไม่ได้หากไม่มีข้อมูลเหล่านี้ ไม่มีสิ่งใดถูกพิมพ์</translation>
    </message>
</context>
<context>
    <name>report::BandedReport</name>
    <message>
        <source>%1: Cannot perform this operation on a closed dataset</source>
        <translation>%1: ทำรายการนี้กับชุดข้อมูลที่ปิดอยู่ไม่ได้</translation>
    </message>
</context>
<context>
    <name>report::DocumentOutput</name>
    <message>
        <source>The document cannot be printed: the printer or file refused it.</source>
        <translation>พิมพ์เอกสารไม่ได้ เครื่องพิมพ์หรือไฟล์ปฏิเสธการพิมพ์</translation>
    </message>
    <message>
        <source>The document cannot be printed: a new page was refused.</source>
        <translation>พิมพ์เอกสารไม่ได้ ไม่สามารถขึ้นหน้าใหม่ได้</translation>
    </message>
    <message>
        <source>The document could not be finished on the printer or file.</source>
        <translation>พิมพ์เอกสารลงเครื่องพิมพ์หรือไฟล์ไม่เสร็จสมบูรณ์</translation>
    </message>
    <message>
        <source>Cannot write &apos;%1&apos;: %2</source>
        <translation>ไม่สามารถเขียน &apos;%1&apos; ได้: %2</translation>
    </message>
</context>
<context>
    <name>report::PictureFile</name>
    <message>
        <source>Cannot load the picture &apos;%1&apos;: %2.</source>
        <translation>ไม่สามารถโหลดรูปภาพ &apos;%1&apos; ได้: %2</translation>
    </message>
</context>
<context>
    <name>report::PrintPreviewWindow</name>
    <message>
        <source>Print...</source>
        <translation>พิมพ์...</translation>
    </message>
    <message>
        <source>Export PDF...</source>
        <translation>ส่งออก PDF...</translation>
    </message>
    <message>
        <source>First</source>
        <translation>หน้าแรก</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>ก่อนหน้า</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>ถัดไป</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>หน้าสุดท้าย</translation>
    </message>
    <message>
        <source>Whole Page</source>
        <translation>ทั้งหน้า</translation>
    </message>
    <message>
        <source>Page Width</source>
        <translation>เต็มความกว้าง</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>ปิด</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>จาก %1</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>ส่งออก PDF</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>ไฟล์ PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Export PDF/A-3...</source>
        <translation>ส่งออก PDF/A-3...</translation>
    </message>
    <message>
        <source>Write an archival PDF (PDF/A-3) with the document&apos;s data inside</source>
        <translation>เขียนไฟล์ PDF สำหรับจัดเก็บถาวร (PDF/A-3) ที่มีข้อมูลของเอกสารฝังอยู่ภายใน</translation>
    </message>
    <message>
        <source>Export PDF/A-3</source>
        <translation>ส่งออก PDF/A-3</translation>
    </message>
</context>
<context>
    <name>settings::LanguageChoice</name>
    <message>
        <source>As the desktop</source>
        <translation>ตามภาษาของเดสก์ท็อป</translation>
    </message>
</context>
<context>
    <name>ui::MessageService</name>
    <message>
        <source>An unexpected error stopped the command.</source>
        <translation>เกิดข้อผิดพลาดที่ไม่คาดคิด คำสั่งจึงหยุดทำงาน</translation>
    </message>
</context>
</TS>
