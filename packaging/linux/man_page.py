#!/usr/bin/env python3
"""Writes the manual page wexa(1) from the README: its Files and Settings
tables and the paragraphs beside them, so that the two never disagree.

    python3 man_page.py README.md VERSION wexa.1
"""
import re
import sys


def roff(text):
    """Markdown inline text as roff: `code` in bold, escapes for - and \\."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    text = re.sub(r"`([^`]*)`", r"\\fB\1\\fR", text)
    return text


def section(readme, title):
    """The lines of a README section, up to the next heading."""
    match = re.search(r"^## " + re.escape(title) + r"\n(.*?)(?=^## |\Z)", readme, re.S | re.M)
    return match.group(1).strip().splitlines() if match else []


def as_roff(lines):
    """Paragraphs and tables: each table row becomes a tagged paragraph."""
    out, paragraph = [], []

    def flush():
        if paragraph:
            out.append(".PP")
            out.append("\\&" + roff(" ".join(paragraph)))
            paragraph.clear()

    for line in lines:
        if line.startswith("|"):
            flush()
            cells = [cell.strip() for cell in line.strip("|").split("|")]
            if set("".join(cells)) <= set("-: ") or cells[0] in ("key", "file"):
                continue
            out.append(".TP")
            out.append(roff(cells[0]) + (" (" + roff(cells[1]) + ")" if cells[1] else ""))
            out.append("\\&" + roff(" \u2014 ".join(cells[2:]) if len(cells) > 2 else ""))
        elif line.strip():
            paragraph.append(line.strip())
        else:
            flush()
    flush()
    return out


def main():
    readme_file, version, out_file = sys.argv[1:4]
    readme = open(readme_file, encoding="utf-8").read()
    page = [
        '.TH WEXA 1 "" "wexa ' + version + '" "User Commands"',
        ".SH NAME",
        "wexa \\- finds Opera beacons in long FFT spectra dropped into a folder",
        ".SH SYNOPSIS",
        ".B wexa",
        "[\\fB\\-\\-once\\fR] [\\fISETTINGS FILE\\fR]",
        ".br",
        ".B wexa",
        "\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR",
        ".SH DESCRIPTION",
        ".PP",
        "wexa watches the folder \\fBsourcepath\\fR for spectrum files matching \\fBpattern\\fR,",
        "finds the narrow lines that stand out of the noise, correlates their on/off",
        "envelopes with the Opera patterns of the callsigns of \\fBcallsloc.txt\\fR and",
        "reports the detections on the console and in \\fBdetected.txt\\fR. It runs until",
        "\\fBq\\fR is pressed; with no input at all (a service) it keeps running.",
        "The words of the command line joined with blanks name the settings file",
        "(default \\fBwexa.ini\\fR in the working folder).",
        ".SH OPTIONS",
        ".TP",
        "\\fB\\-\\-once\\fR",
        "take every new file of one pass over the folder, then end",
        ".TP",
        "\\fB\\-\\-help\\fR",
        "the usage text",
        ".TP",
        "\\fB\\-\\-version\\fR",
        "the version text and the release",
        ".SH FILES",
    ]
    page += as_roff(section(readme, "Files"))
    page.append(".SH SETTINGS")
    page += as_roff(section(readme, "Settings"))
    page += [
        ".SH SEE ALSO",
        "\\fBopera\\-encode\\fR \\fICALL\\fR... prints the Opera pattern of callsigns;",
        "\\fBopera\\-synth\\fR \\-\\-help writes synthetic spectra.",
        "Examples, with a systemd unit: /usr/share/doc/wexa/examples/.",
    ]
    with open(out_file, "w", encoding="utf-8") as out:
        out.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
