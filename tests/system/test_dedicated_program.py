"""The real dedicated server, started from its stage folder."""


def test_runs_its_scripts_and_exits_with_0(start_engine, tmp_path, each_target):
    (tmp_path / "baseb3").mkdir()
    (tmp_path / "baseb3" / "server.cfg").write_text('set serverstartup "echo configured; quit"')
    server = start_engine("zarn_ded", "exec server", target=each_target, home=tmp_path, cvars={"dedicated": 1})
    server.expect("^configured$")
    assert server.wait() == 0


def test_exits_with_1_on_a_fatal_error(start_engine, tmp_path, each_target):
    (tmp_path / "baseb3").mkdir()
    (tmp_path / "baseb3" / "journal.dat").write_bytes(bytes(100))
    server = start_engine("zarn_ded", target=each_target, home=tmp_path, cvars={"dedicated": 1, "journal": 2})
    server.expect("journal.dat is damaged")
    assert server.wait() == 1
