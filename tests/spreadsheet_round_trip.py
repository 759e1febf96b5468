#!/usr/bin/env python3
"""The spreadsheet round trip with a table a real CSV writer wrote.

`list --csv` is read with Python's csv module and written back by it (its own
quoting, CR LF, the numbers as a spreadsheet shows them: "5.500" as "5.5",
"90.0" as "90"); `apply` of that table must write nothing. Then a few cells
are changed (a name that needs quoting, a coordinate, a model, a yaw), in
UTF-8 and in GBK, and the scene must differ in exactly those fields.

    spreadsheet_round_trip.py PROGRAM [PROGRAM ARGS...]
    spreadsheet_round_trip.py --wine WINE_RUN PREFIX ADDER_CLI_EXE
"""
import csv
import io
import pathlib
import subprocess
import sys
import tempfile

args = sys.argv[1:]
wine = args[:1] == ["--wine"]
program = args[1:] if wine else args


def native_path(path):
    # Wine's drive Z: is the Unix root.
    return "Z:" + str(path).replace("/", "\\") if wine else str(path)


def run(*arguments, expect=0):
    done = subprocess.run(program + list(arguments), capture_output=True)
    if done.returncode != expect:
        sys.exit(f"{' '.join(arguments)}: exit {done.returncode}, expected {expect}\n"
                 f"{done.stdout!r}\n{done.stderr!r}")
    return done.stdout


def as_a_spreadsheet_shows(cell):
    # A spreadsheet keeps a number's value, not its writing.
    try:
        value = float(cell)
    except ValueError:
        return cell
    return str(int(value)) if value == int(value) else repr(value)


def rewritten(table_bytes, change, encoding):
    rows = list(csv.reader(io.StringIO(table_bytes.decode("utf-8-sig"), newline="")))
    header = rows[0]
    out = io.StringIO(newline="")
    writer = csv.writer(out)  # the "excel" dialect: CR LF, quotes only where needed
    writer.writerow(header)
    for row in rows[1:]:
        row = [as_a_spreadsheet_shows(c) for c in row]
        record = dict(zip(header, row))
        record.update(change.get(record["line"], {}))
        writer.writerow([record[h] for h in header])
    lines = {row[header.index("line")] for row in rows[1:]}
    assert set(change) <= lines, f"no object on line {set(change) - lines}"
    return out.getvalue().encode(encoding)


def entry(name, x, y, z, model, quaternion):
    return (f"Object {name}\r\n{{\r\n\tPosition: {x} {y} {z}\r\n\tQuaternion: {quaternion}\r\n"
            f"\tmodel={model}\r\n}}\r\n").encode("gbk")


with tempfile.TemporaryDirectory() as work:
    work = pathlib.Path(work)
    (work / "game" / "sn03").mkdir(parents=True)
    scene = work / "game" / "sn03" / "sn03.des"
    backup = work / "game" / "sn03" / "sn03.des.bak"
    # Line numbers: lamp on 3, 石头 on 9, the tilted crate on 15.
    placed = (b"SceneName t\r\nDummeyObjects 3\r\n" +
              entry("lamp", "10", "-2", "5.500", "lamp.mdl", "-1.000 0.000 0.000 0.000") +
              entry("石头", "1", "2", "3", "rock.mdl", "-0.707 0.000 -0.707 0.000") +
              entry("crate", "-0.50", "0", "7", "crate.mdl", "0.707 0.707 0.000 0.000"))
    scene.write_bytes(placed)
    game = ["--game", native_path(work / "game"), "--map", "3"]

    listed = run("list", *game, "--csv")
    unchanged = work / "unchanged.csv"
    unchanged.write_bytes(b"\xef\xbb\xbf" + rewritten(listed, {}, "utf-8"))
    run("apply", *game, "--from", native_path(unchanged))
    assert scene.read_bytes() == placed, "an unchanged table changed the scene"
    assert not backup.exists(), "an unchanged table made a backup"

    # UTF-8 with its mark: a name that must be quoted, the lamp's Y, the
    # stone's model and a turn of the lamp.
    changed = work / "changed.csv"
    changed.write_bytes(b"\xef\xbb\xbf" + rewritten(listed, {
        "3": {"name": 'lamp, "big"', "y": "-1", "yaw": "90"},
        "9": {"model": "boulder.mdl"},
    }, "utf-8"))
    run("apply", *game, "--from", native_path(changed))
    want = placed.replace(b"Object lamp\r\n", b'Object lamp, "big"\r\n', 1)
    want = want.replace(b"10 -2 5.500", b"10 -1 5.500", 1)
    want = want.replace(b"Quaternion: -1.000 0.000 0.000 0.000", b"Quaternion: -0.707 0.000 -0.707 0.000", 1)
    want = want.replace(b"model=rock.mdl", b"model=boulder.mdl", 1)
    assert scene.read_bytes() == want, f"after the UTF-8 table:\n{scene.read_bytes()!r}\nwanted\n{want!r}"
    assert backup.read_bytes() == placed

    # GBK without a mark, read as GBK because it is told so: a Chinese name.
    listed = run("list", *game, "--csv")
    gbk = work / "gbk.csv"
    gbk.write_bytes(rewritten(listed, {"9": {"name": "大石头"}}, "gbk"))
    run("apply", *game, "--from", native_path(gbk), "--encoding", "gbk")
    final = want.replace("Object 石头".encode("gbk"), "Object 大石头".encode("gbk"), 1)
    assert scene.read_bytes() == final, f"after the GBK table:\n{scene.read_bytes()!r}"

    # The round trip of the result is again a table that changes nothing.
    listed = run("list", *game, "--csv")
    unchanged.write_bytes(b"\xef\xbb\xbf" + rewritten(listed, {}, "utf-8"))
    run("apply", *game, "--from", native_path(unchanged))
    assert scene.read_bytes() == final
print("spreadsheet round trip: ok")
