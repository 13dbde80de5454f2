#!/usr/bin/env bash
# Times the bulk paths beside the scan (filter, work-set file, mail reading, an mbox, drafts,
# Word documents, a pane's Clean) against the short scripts that do the same, side by side in one run: each pair runs
# alternately, best of RUNS, then once more under /usr/bin/time for its peak memory. The machine's
# load is printed before and after. The inputs are written once into the build folder's peers/.
# Usage: bench/compare-peers.sh [RUNS]   (environment: QV_BENCH_BUILD, the Release build folder;
# QV_BENCH_BASELINE, the bin/ folder of another build, such as an older one, timed alongside where
# it has the program;
# QV_BENCH_TMP, a folder on tmpfs for the drafts, /dev/shm when there is one)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_BENCH_BUILD:-$root/build-release}"
baseline="${QV_BENCH_BASELINE:-}"
runs="${1:-5}"
tmp="${QV_BENCH_TMP:-/dev/shm}"
[ -d "$tmp" ] || tmp="${TMPDIR:-/tmp}"

for tool in python3 sort comm /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare-peers: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target quorvik-extract quorvik-extract-formats bench-batch-creation bench-pane-clean >/dev/null
bin="$build/bin"
data="$build/peers"
mkdir -p "$data"
work="$(mktemp -d "$tmp/quorvik-peers.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Address lists: N addresses (every fifth domain not ASCII), and a filter list as long, half of it
# from the main list in another order, half new.
make_lists() {
  python3 - "$1" "$2" <<'EOF'
import random, sys
n, out = int(sys.argv[1]), sys.argv[2]
rnd = random.Random(n)
letters = "abcdefghijklmnopqrstuvwxyz"
domains = ["example.test", "mail.example.org", "post.beispiel.de", "uni-ülm.example", "corp.example.com"]
def address(i):
    name = "".join(rnd.choice(letters) for _ in range(rnd.randint(4, 12)))
    return f"{name}.{i}@{domains[i % len(domains)]}"
main = [address(i) for i in range(n)]
filter = rnd.sample(main, n - n // 2) + [address(i) for i in range(n, n + n // 2)]
rnd.shuffle(filter)
open(out + ".main", "w").write("\n".join(main) + "\n")
open(out + ".filter", "w").write("\n".join(filter) + "\n")
EOF
}

# A Word document of about 74 MB of XML, as word processors write it: paragraphs of runs with
# their properties, proofing marks, addresses in the text.
make_docx() {
  python3 - "$1" 74000000 <<'EOF'
import random, sys, zipfile
out, target = sys.argv[1], int(sys.argv[2])
rnd = random.Random(7)
words = ("the of and to in is that for it as was with be by on not he this are or his from at which "
         "but have an they you were her she there been one all we their has would when if so no "
         "Müller straße café naïve").split()
ns = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
parts = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document %s><w:body>' % ns]
size = len(parts[0])
while size < target:
    runs = []
    for _ in range(rnd.randint(3, 9)):
        text = " ".join(rnd.choice(words) for _ in range(rnd.randint(2, 9)))
        if rnd.random() < 0.3:
            text += " person%d@example%d.test" % (rnd.randint(0, 10**6), rnd.randint(0, 99))
        props = ('<w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:cs="Calibri"/>%s<w:sz w:val="22"/>'
                 '<w:szCs w:val="22"/><w:lang w:val="de-DE"/></w:rPr>') % ('<w:b/>' if rnd.random() < 0.2 else '')
        runs.append('<w:r w:rsidRPr="00A1%04X">%s<w:t xml:space="preserve">%s </w:t></w:r>'
                    % (rnd.randint(0, 65535), props, text))
        if rnd.random() < 0.1:
            runs.append('<w:proofErr w:type="spellStart"/>')
    p = ('<w:p w:rsidR="00B2%04X" w:rsidRDefault="00C3%04X"><w:pPr><w:spacing w:after="120" w:line="276" '
         'w:lineRule="auto"/><w:jc w:val="both"/></w:pPr>%s</w:p>') % (rnd.randint(0, 65535), rnd.randint(0, 65535),
                                                                       "".join(runs))
    parts.append(p)
    size += len(p.encode())
parts.append('<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>')
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", '<?xml version="1.0" encoding="UTF-8"?><Types '
               'xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
    z.writestr("word/document.xml", "".join(parts).encode())
EOF
}

# A Maildir of 100,000 flagged messages in the forms mail arrives in (plain, quoted-printable
# Latin-1, base64 UTF-8, HTML only, multipart/alternative), with Mail's preferences naming it.
make_maildir() {
  python3 - "$1" "$2" <<'EOF'
import base64, os, plistlib, sys
root, n = sys.argv[1], int(sys.argv[2])
store = os.path.join(root, "Maildir")
for part in ("cur", "new", "tmp"):
    os.makedirs(os.path.join(store, part), exist_ok=True)
def message(i):
    head = f"From: Person {i} <person{i}@example.test>\nSubject: message {i}\nMIME-Version: 1.0\n"
    text = (f"Hello, this is message {i}. Write to contact{i}@example.test or to the list at "
            "list@example.test for more.\nA second line of ordinary prose.\n")
    kind = i % 5
    if kind == 0:
        return head + "Content-Type: text/plain; charset=utf-8\n\n" + text
    if kind == 1:
        return (head + "Content-Type: text/plain; charset=iso-8859-1\nContent-Transfer-Encoding: quoted-printable\n\n"
                "Gr=FC=DFe, " + text)
    if kind == 2:
        return (head + "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
                + base64.b64encode(text.encode()).decode() + "\n")
    if kind == 3:
        return head + "Content-Type: text/html; charset=utf-8\n\n<html><body><p>" + text + "</p></body></html>\n"
    return (head + "Content-Type: multipart/alternative; boundary=b\n\n--b\nContent-Type: text/plain; charset=utf-8\n\n"
            + text + "--b\nContent-Type: text/html; charset=utf-8\n\n<p>" + text + "</p>\n--b--\n")
for i in range(n):
    flags = "FS" if i % 3 else "F"
    with open(os.path.join(store, "cur", f"{1700000000 + i}.M{i}P1.bench:2,{flags}"), "w") as f:
        f.write(message(i))
os.makedirs(os.path.join(root, "config", "quorvik"), exist_ok=True)
with open(os.path.join(root, "config", "quorvik", "Mail.plist"), "wb") as f:
    plistlib.dump({"MailAccounts": [{"AccountName": "Bench", "AccountType": "MaildirAccount", "isActive": True,
                                     "EmailAddresses": ["me@example.test"], "AccountPath": store}]}, f)
EOF
}

# An mbox of 100,000 messages (about 280 MB) in the same forms, each a few kilobytes of prose with
# a quoted ">From " line, as mail programs write them.
make_mbox() {
  python3 - "$1" "$2" <<'EOF'
import base64, sys
out, n = sys.argv[1], int(sys.argv[2])
prose = "A line of ordinary prose about the meeting, the weather and the plans for next week.\n" * 25
with open(out, "w", encoding="utf-8", newline="\n") as f:
    for i in range(n):
        text = (f"Hello, this is message {i}. Write to contact{i}@example.test or to the list at "
                f"list@example.test for more.\n{prose}>From here on, the quoted line of an mbox.\n")
        head = (f"From: Person {i} <person{i}@example.test>\nTo: list@example.test\nCc: cc{i % 977}@example.org\n"
                f"Subject: message {i}\nDate: Mon, 1 Jan 2024 10:00:00 +0000\nMIME-Version: 1.0\n")
        kind = i % 5
        if kind == 0:
            body = head + "Content-Type: text/plain; charset=utf-8\n\n" + text
        elif kind == 1:
            body = (head + "Content-Type: text/plain; charset=iso-8859-1\nContent-Transfer-Encoding: quoted-printable\n\n"
                    "Gr=FC=DFe, " + text)
        elif kind == 2:
            body = (head + "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
                    + base64.encodebytes(text.encode()).decode())
        elif kind == 3:
            body = head + "Content-Type: text/html; charset=utf-8\n\n<html><body><p>" + text + "</p></body></html>\n"
        else:
            body = (head + "Content-Type: multipart/alternative; boundary=b\n\n--b\nContent-Type: text/plain; charset=utf-8\n\n"
                    + text + "--b\nContent-Type: text/html; charset=utf-8\n\n<p>" + text[:200] + "</p>\n--b--\n")
        quoted = body.replace("\n>From ", "\n>>From ").replace("\nFrom ", "\n>From ")
        f.write(f"From person{i}@example.test Mon Jan  1 10:00:00 2024\n" + quoted + "\n")
EOF
}

[ -f "$data/l1m.main" ] || make_lists 1000000 "$data/l1m"
[ -f "$data/l4m.main" ] || make_lists 4000000 "$data/l4m"
[ -f "$data/text.docx" ] || make_docx "$data/text.docx"
[ -f "$data/mail/config/quorvik/Mail.plist" ] || make_maildir "$data/mail" 100000
[ -f "$data/box.mbox" ] || make_mbox "$data/box.mbox" 100000

# The peers.
cat >"$data/docx2txt.py" <<'EOF'
# The text of a .docx as docx2txt reads it: the main part parsed whole, the text of its w:t
# elements, tabs, breaks and paragraph ends.
import sys, zipfile, xml.etree.ElementTree as ET
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("word/document.xml"))
out = []
for element in root.iter():
    if element.tag == W + "t": out.append(element.text or "")
    elif element.tag == W + "tab": out.append("\t")
    elif element.tag in (W + "br", W + "cr", W + "p"): out.append("\n")
sys.stdout.write("".join(out))
EOF
cat >"$data/senders.py" <<'EOF'
# The senders of a Maildir's flagged messages with Python's mailbox, each message's header parsed
# alone (email.parser, compat32), in delivery order.
import sys, mailbox, email.parser, email.policy
box = mailbox.Maildir(sys.argv[1], factory=None, create=False)
parser = email.parser.BytesHeaderParser(policy=email.policy.compat32)
out = []
for key in sorted(box.keys()):
    flags = box._lookup(key).rpartition(":2,")[2]
    if "F" in flags and "T" not in flags:
        with box.get_file(key) as f:
            sender = parser.parse(f)["From"]
        if sender:
            out.append(str(sender))
sys.stdout.write("\n".join(out) + "\n")
EOF
cat >"$data/bodies.py" <<'EOF'
# The bodies of a Maildir's flagged messages with Python's mailbox and email (the default
# policy): of each message its plain text, else its HTML, decoded.
import sys, mailbox, email, email.policy
box = mailbox.Maildir(sys.argv[1], factory=None, create=False)
for key in sorted(box.keys()):
    flags = box._lookup(key).rpartition(":2,")[2]
    if "F" in flags and "T" not in flags:
        with box.get_file(key) as f:
            message = email.message_from_binary_file(f, policy=email.policy.default)
        body = message.get_body(preferencelist=("plain", "html"))
        if body is not None:
            sys.stdout.write(body.get_content() + " ")
EOF
cat >"$data/mbox.py" <<'EOF'
# The messages of an mbox with Python's mailbox.mbox and email (the default policy): each one's
# address fields and its plain text, else its HTML.
import sys, mailbox, email, email.policy
box = mailbox.mbox(sys.argv[1], factory=lambda f: email.message_from_binary_file(f, policy=email.policy.default),
                   create=False)
for message in box:
    for field in ("From", "To", "Cc", "Reply-To", "Sender"):
        if message[field]:
            sys.stdout.write(f"{field}: {message[field]}\n")
    body = message.get_body(preferencelist=("plain", "html"))
    if body is not None:
        sys.stdout.write("\n" + body.get_content() + "\n")
EOF
cat >"$data/drafts.py" <<'EOF'
# 2,000 drafts of 50 Bcc addresses each into a Maildir's Drafts folder, with Python's
# email.mime (compat32) and mailbox, as the program's creation loop makes them.
import sys, mailbox, email.utils
from email.mime.text import MIMEText
from email.header import Header
box = mailbox.Maildir(sys.argv[1], create=True).add_folder("Drafts")
body = "Hello,\n\nthe news of the month, in a few lines of text.\n\nBest wishes\n" * 4
for batch in range(2000):
    message = MIMEText(body, "plain", "utf-8")
    message["From"] = "me@example.test"
    message["To"] = "list@example.test"
    message["Bcc"] = ", ".join("person%d@example.test" % (batch * 50 + i) for i in range(50))
    message["Subject"] = Header("Neuigkeiten für alle", "utf-8")
    message["Date"] = email.utils.formatdate(localtime=True)
    message["Message-ID"] = email.utils.make_msgid()
    box.add(message)
EOF

# seconds, best
source "$root/bench/timing.sh"

# Peak resident memory of one run, in MB (10^6 bytes, as the inputs' sizes are given).
peak() {
  /usr/bin/time -f %M -o "$work/time" "$@" >/dev/null
  awk '{ printf "%.0f", $1 * 1024 / 1e6 }' "$work/time"
}
megabytes() { stat -c %s "$@" | awk '{ s += $1 } END { printf "%.1f", s / 1e6 }'; }

echo "machine: $(nproc) cores; load before: $(uptime | sed 's/.*load average: //')"
printf '\n%-34s %18s %18s' "path (best of $runs, alternating)" "quorvik" "peer"
[ -n "$baseline" ] && printf ' %18s' "baseline"
printf ' %10s\n' "ratio"

# row LABEL PEER_LABEL -- QUORVIK... -- PEER... : times both alternately (and the baseline's
# quorvik-extract in place of bin/'s when one is given), then their peaks.
row() {
  local label=$1
  shift
  local qv=() peer=()
  while [ "$1" != "--" ]; do qv+=("$1"); shift; done
  shift
  peer=("$@")
  local base=()
  if [ -n "$baseline" ]; then
    base=("${qv[@]}")
    base[0]="$baseline/$(basename "${qv[0]}")"
  fi
  local qt=() pt=() bt=()
  for ((i = 0; i < runs; i++)); do
    qt+=("$(seconds "${qv[@]}")")
    pt+=("$(seconds "${peer[@]}")")
    [ -n "$baseline" ] && bt+=("$(seconds "${base[@]}")")
  done
  local q p
  q=$(best "${qt[@]}") p=$(best "${pt[@]}")
  row_peak=$(peak "${qv[@]}") row_best=$q
  printf '%-34s %9ss %5s MB %9ss %5s MB' "$label" "$q" "$row_peak" "$p" "$(peak "${peer[@]}")"
  [ -n "$baseline" ] && printf ' %9ss %5s MB' "$(best "${bt[@]}")" "$(peak "${base[@]}")"
  awk -v q="$q" -v p="$p" 'BEGIN { printf " %10.2f\n", q / p }'
}

for n in 1m 4m; do
  main="$data/l$n.main" filter="$data/l$n.filter"
  echo "filter $n/$n: inputs $(megabytes "$main" "$filter") MB; peer: LC_ALL=C sort | comm -23"
  # The two sorts at once, waited for, so that the peak is that of the larger.
  row "filter $n / $n (remove)" "$bin/quorvik-extract" --filter "$filter" "$main" -- \
    bash -c 'LC_ALL=C sort "$0" >"$2.a" & LC_ALL=C sort "$1" >"$2.b"; wait; LC_ALL=C comm -23 "$2.a" "$2.b"' \
    "$main" "$filter" "$work/sorted"
  awk -v m="$row_peak" -v f="$(stat -c %s "$main" "$filter" | awk '{ s += $1 } END { print s }')" \
    'BEGIN { printf "  quorvik: peak %.2f x the two inputs\n", m * 1e6 / f }'
done

"$bin/quorvik-extract" --save-set "$work/set.qvdc" "$data/l1m.main" >/dev/null
echo "--save-set of 1M addresses: file $(megabytes "$work/set.qvdc") MB (in $tmp); peer: the scan alone"
row "--save-set 1M" "$bin/quorvik-extract" --save-set "$work/set.qvdc" "$data/l1m.main" -- \
  "$bin/quorvik-extract" "$data/l1m.main"

xml=$(python3 -c 'import sys, zipfile; print(sum(i.file_size for i in zipfile.ZipFile(sys.argv[1]).infolist()))' \
  "$data/text.docx")
echo "a .docx of $(megabytes "$data/text.docx") MB, $((xml / 1000000)) MB of XML; peer: python3 zipfile + ElementTree"
row "docx" "$bin/quorvik-extract" "$data/text.docx" -- python3 "$data/docx2txt.py" "$data/text.docx"
awk -v x="$xml" -v s="$row_best" 'BEGIN { printf "  quorvik: %.0f MB of XML per second\n", x / 1e6 / s }'

# The generated Maildir is the only mail account of these two rows.
(
  export XDG_CONFIG_HOME="$data/mail/config" XDG_DATA_HOME="$work/mail-data"
  echo "--mail: $(ls "$data/mail/Maildir/cur" | wc -l) flagged messages, $(du -sm "$data/mail/Maildir" | cut -f1) MB on disk; peer: python3 mailbox + email"
  row "--mail senders" "$bin/quorvik-extract" --mail senders -- python3 "$data/senders.py" "$data/mail/Maildir"
  row "--mail bodies" "$bin/quorvik-extract" --mail bodies -- python3 "$data/bodies.py" "$data/mail/Maildir"
)

echo "an mbox of 100,000 messages, $(megabytes "$data/box.mbox") MB; peer: python3 mailbox.mbox + email"
row "mbox as a document" "$bin/quorvik-extract" "$data/box.mbox" -- python3 "$data/mbox.py" "$data/box.mbox"
awk -v m="$row_peak" -v f="$(stat -c %s "$data/box.mbox")" 'BEGIN { printf "  quorvik: peak %.2f x the file\n", m * 1e6 / f }'

# Drafts: the benchmark's own figure (best of its repetitions) beside Python's time for the same.
drafts_of() {
  TMPDIR="$work" "$1" --benchmark_repetitions="$runs" 2>/dev/null |
    awk '/createDrafts.*real_time / { sub(/k\/s/, "", $NF); sub(/.*=/, "", $NF); if ($NF > b) b = $NF } END { printf "%.0f", b * 1000 }'
}
python_drafts=()
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/Mail"
  python_drafts+=("$(seconds python3 "$data/drafts.py" "$work/Mail")")
done
echo "2,000 drafts (100,000 addresses, batches of 50) in $tmp:"
printf '  quorvik %s drafts/s' "$(drafts_of "$bin/bench-batch-creation")"
[ -x "$baseline/bench-batch-creation" ] && printf ', baseline %s drafts/s' "$(drafts_of "$baseline/bench-batch-creation")"
awk -v s="$(best "${python_drafts[@]}")" 'BEGIN { printf ", python3 email.mime + mailbox %.0f drafts/s\n", 2000 / s }'

echo "a pane's Clean, 20 MB (bench-pane-clean, best of $runs):"
QT_QPA_PLATFORM=offscreen "$bin/bench-pane-clean" 20000000 "$runs" 2>/dev/null | sed -n 's/^/  /; /scanner alone\|clean to\|after a key/p'
if [ -x "$baseline/bench-pane-clean" ]; then
  echo "  baseline:"
  QT_QPA_PLATFORM=offscreen "$baseline/bench-pane-clean" 20000000 "$runs" 2>/dev/null | sed -n 's/^/  /; /scanner alone\|clean to\|after a key/p'
fi
echo
echo "load after: $(uptime | sed 's/.*load average: //')"
