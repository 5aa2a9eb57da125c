#!/bin/sh
# sim-report.sh DEEPDECK_SIM SOURCE_DIR: the balance report of two tables played on the same seeds, and
# of a sweep, is HTML that parses: every element closed, every table row inside a table, every
# picture inside a figure with its caption and in the folder, pictures no wider than the page, and
# the policy and both tables named. Needs Debian's matplotlib and scipy (make sim-report installs
# them): skipped without them, failed under CI.
set -eu

sim=$1
source_dir=$2
python=${SIM_PYTHON:-/usr/bin/python3}
. "$(dirname "$0")/scratch.sh"
start_scratch sim-report
if ! "$python" -c 'import matplotlib, scipy' 2>/dev/null; then
  [ -n "${CI:-}" ] && fail "$python lacks matplotlib or scipy (tools/setup.sh python3-matplotlib python3-scipy)"
  echo "sim-report: skipped: $python lacks matplotlib or scipy" >&2
  exit 77
fi

"$sim" --dump-table > "$tmp/a.json"
"$sim" --set hero.playerMaxHp=8 --dump-table > "$tmp/b.json"
"$sim" --runs 500 --seed 1 --table "$tmp/a.json" --csv "$tmp/a.csv" > /dev/null
"$sim" --runs 500 --seed 1 --table "$tmp/b.json" --csv "$tmp/b.csv" > /dev/null
"$python" "$source_dir/tools/sim-report.py" "$tmp/a.csv" "$tmp/b.csv" "$tmp/report" --title "two tables" \
  > "$tmp/out.txt" || fail "the report failed: $(cat "$tmp/out.txt")"
"$sim" --runs 100 --sweep hero.playerMaxHp=4..6 --sweep-csv "$tmp/sweep.csv" > /dev/null
"$python" "$source_dir/tools/sim-report.py" --sweep "$tmp/sweep.csv" "$tmp/sweep" --title "a sweep" \
  > "$tmp/out.txt" || fail "the sweep report failed: $(cat "$tmp/out.txt")"

"$python" - "$tmp/report" "$tmp/sweep" <<'PY'
import html.parser
import pathlib
import sys

VOID = {"meta", "img", "br", "hr", "link", "input"}


class Check(html.parser.HTMLParser):
    def __init__(self, folder):
        super().__init__()
        self.folder = folder
        self.stack = []
        self.faults = []
        self.text = []
        self.tables = 0
        self.images = 0

    def handle_starttag(self, tag, attrs):
        inside = [t for t in self.stack]
        if tag == "tr" and "table" not in inside:
            self.faults.append("a <tr> outside a <table>")
        if tag == "table" and "p" in inside:
            self.faults.append("a <table> inside a <p>")
        if tag == "img":
            self.images += 1
            src = dict(attrs).get("src", "")
            if "figure" not in inside:
                self.faults.append(f"<img {src}> outside a <figure>")
            if not (self.folder / src).is_file():
                self.faults.append(f"<img {src}>: no such file")
        self.tables += tag == "table"
        if tag not in VOID:
            self.stack.append(tag)

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.stack or self.stack[-1] != tag:
            self.faults.append(f"</{tag}> closes <{self.stack[-1] if self.stack else 'nothing'}>")
            return
        self.stack.pop()

    def handle_data(self, data):
        self.text.append(data)


for folder, words, tables in ((pathlib.Path(sys.argv[1]), ["policy skip-ads", "(table ", "reached 10 kills",
                                                          "Appendix", "Deaths by monster"], 4),
                              (pathlib.Path(sys.argv[2]), ["hero.playerMaxHp", "95 % interval"], 1)):
    page = (folder / "report.html").read_text()
    check = Check(folder)
    check.feed(page)
    check.close()
    if check.stack:
        check.faults.append(f"left open: {check.stack}")
    if "img{max-width:100%" not in page:
        check.faults.append("pictures are not held to the page's width")
    if check.tables < tables or check.images == 0:
        check.faults.append(f"{check.tables} tables and {check.images} pictures")
    text = " ".join(check.text)
    check.faults += [f"does not say {w!r}" for w in words if w not in text]
    if text.count("(table ") < 2 and folder.name == "report":
        check.faults.append("does not name both tables")
    if check.faults:
        sys.exit(f"{folder}/report.html: " + "; ".join(check.faults))
PY
