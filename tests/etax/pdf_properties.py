#!/usr/bin/python3
"""Reads a PDF back with pikepdf (Debian's python3-pikepdf, on qpdf) and prints,
as JSON, what makes it an archival PDF/A-3 file: the XMP identification, the
document information, the output intent, every font and whether it is embedded,
anything transparent, encryption, and the associated files with their bytes."""
import base64
import json
import sys

import pikepdf

pdf = pikepdf.open(sys.argv[1])
out = {"encrypted": pdf.is_encrypted, "version": pdf.pdf_version}

meta = pdf.open_metadata()
out["pdfaid_part"] = meta.get("pdfaid:part")
out["pdfaid_conformance"] = meta.get("pdfaid:conformance")
out["xmp_title"] = meta.get("dc:title")
out["xmp_create_date"] = meta.get("xmp:CreateDate")
out["xmp_producer"] = meta.get("pdf:Producer")
out["metadata_filtered"] = "/Filter" in pdf.Root.Metadata
info = pdf.docinfo
out["info_title"] = str(info.get("/Title", ""))
out["info_creation_date"] = str(info.get("/CreationDate", ""))
out["info_producer"] = str(info.get("/Producer", ""))

intents = []
for intent in pdf.Root.get("/OutputIntents", []):
    profile = intent.DestOutputProfile
    icc = profile.read_bytes()
    intents.append({
        "subtype": str(intent.S),
        "components": int(profile.N),
        "colour_space": icc[16:20].decode("latin-1"),
        "profile_class": icc[12:16].decode("latin-1"),
        "icc_version": icc[8],
        "mentions_srgb": b"sRGB" in icc or b"s\x00R\x00G\x00B" in icc,
    })
out["output_intents"] = intents

fonts = {}
transparency = []
seen = set()


def visit_resources(resources, where):
    if resources is None:
        return
    for name, font in resources.get("/Font", {}).items():
        descendant = font
        if font.get("/Subtype") == "/Type0":
            descendant = font.DescendantFonts[0]
        descriptor = descendant.get("/FontDescriptor")
        embedded = descriptor is not None and any(k in descriptor for k in ("/FontFile", "/FontFile2", "/FontFile3"))
        fonts[str(font.get("/BaseFont", name))] = embedded or font.get("/Subtype") == "/Type3"
    for name, state in resources.get("/ExtGState", {}).items():
        for key in ("/CA", "/ca"):
            if key in state and float(state[key]) < 1:
                transparency.append(f"{where} {name} {key}={float(state[key])}")
        if "/SMask" in state and str(state.SMask) != "/None":
            transparency.append(f"{where} {name} soft mask")
        if "/BM" in state and state.BM not in (pikepdf.Name.Normal, pikepdf.Name.Compatible):
            transparency.append(f"{where} {name} blend {state.BM}")
    for name, xobject in resources.get("/XObject", {}).items():
        if xobject.objgen in seen:
            continue
        seen.add(xobject.objgen)
        if "/SMask" in xobject or "/SMaskInData" in xobject:
            transparency.append(f"{where} {name} image soft mask")
        group = xobject.get("/Group")
        if group is not None and group.get("/S") == "/Transparency":
            transparency.append(f"{where} {name} transparency group")
        if xobject.get("/Subtype") == "/Form":
            visit_resources(xobject.get("/Resources"), f"{where} {name}")


for number, page in enumerate(pdf.pages, 1):
    group = page.obj.get("/Group")
    if group is not None and group.get("/S") == "/Transparency":
        transparency.append(f"page {number} transparency group")
    visit_resources(page.obj.get("/Resources"), f"page {number}")
out["fonts"] = fonts
out["transparency"] = transparency
out["pages"] = len(pdf.pages)

associated = []
for file_spec in pdf.Root.get("/AF", []):
    stream = file_spec.EF.F
    associated.append({
        "name": str(file_spec.get("/UF", file_spec.get("/F"))),
        "relationship": str(file_spec.get("/AFRelationship", "")),
        "subtype": str(stream.get("/Subtype", "")),
        "in_name_tree": str(file_spec.get("/UF", file_spec.get("/F"))) in pdf.attachments,
        "mod_date": str(stream.get("/Params", {}).get("/ModDate", "")),
        "data": base64.b64encode(stream.read_bytes()).decode(),
    })
out["associated_files"] = associated
print(json.dumps(out))
