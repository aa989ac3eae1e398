#!/usr/bin/env python3
"""Checks a detections page as a browser would parse it and prints what it holds.

  check_page.py detections.html

Fails (exit 1) when the page is not a well-formed HTML5 document: no doctype,
an end tag that closes nothing open, or an element left open. Otherwise prints
  rows N              detection rows of this run
  picture CALL START  per correlation picture: its call and the best lag's start [s of the day]
  strip N             spectrum strips
  history N           history rows
"""
import html.parser
import re
import sys

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
        "track", "wbr"}


class PageParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.doctype = False
        self.open = []
        self.errors = []
        self.rows = 0
        self.history = 0
        self.strips = 0
        self.pictures = []
        self.in_history = False

    def handle_decl(self, decl):
        self.doctype = self.doctype or decl.lower() == "doctype html"

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        self.note(tag, attributes)
        if tag not in VOID:
            self.open.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.note(tag, dict(attrs))

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.open or self.open[-1] != tag:
            self.errors.append(f"line {self.getpos()[0]}: </{tag}> closes {self.open[-1:]}")
            return
        self.open.pop()
        if tag == "table":
            self.in_history = False

    def note(self, tag, attributes):
        classes = (attributes.get("class") or "").split()
        if tag == "table" and "history" in classes:
            self.in_history = True
        if tag == "tr" and "detection" in classes:
            self.rows += 1
        if tag == "tr" and self.in_history and not self.open[-1:] == ["thead"]:
            self.history += 1
        if tag == "svg" and "strip" in classes:
            self.strips += 1
        if tag == "svg" and "lags" in classes:
            match = re.match(r"correlation score of (.*) over all lags", attributes["aria-label"])
            self.pictures.append([match.group(1) if match else "?", None])
        if tag == "line" and "best" in classes and self.pictures:
            self.pictures[-1][1] = attributes.get("data-start-s")


def main():
    with open(sys.argv[1], encoding="utf-8") as page:
        text = page.read()
    parser = PageParser()
    parser.feed(text)
    parser.close()
    if not parser.doctype:
        parser.errors.append("no <!DOCTYPE html>")
    if parser.open:
        parser.errors.append(f"left open: {parser.open}")
    if parser.errors:
        print("\n".join(parser.errors))
        return 1
    print(f"rows {parser.rows}")
    for call, start in parser.pictures:
        print(f"picture {call} {start}")
    print(f"strip {parser.strips}")
    print(f"history {parser.history}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
