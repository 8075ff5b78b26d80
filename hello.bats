#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 The hello authors
# SPDX-License-Identifier: MIT
# Black-box tests of the built program, or of the command given as HELLO:
# its exact output, what it ignores, and how it reports a write that
# fails. The commands in single quotes are run later, by runs, where
# $hello and the others are set.
# shellcheck disable=SC2016

setup() {
	hello=${HELLO:-$BATS_TEST_DIRNAME/hello}
	tmp=$(mktemp -d)
	out=$tmp/out
	err=$tmp/err
	export hello tmp out err
	printf 'hello, world\n' >"$tmp/greeting"
	mkfifo "$tmp/dog"
}

teardown() {
	rm -rf "$tmp"
}

# Each command that a test runs is killed after $limit seconds (whole
# seconds, from HELLO_TIMEOUT), far more than the slowest build under
# qemu or the sanitizers takes, so that a program that hangs fails the
# test rather than hanging the suite. Bats's own BATS_TEST_TIMEOUT is
# left to the user: its countdown, a forked copy of the test's shell, is
# ended by a signal that can come before the copy has set its trap, and
# then leaves a sleep holding the suite's output open for the whole time.
limit=${HELLO_TIMEOUT:-60}

# runs CMD: runs the shell command CMD, in which $hello is the program,
# with its standard output in $out and its standard error in $err. What
# the shell itself says on starting (of a locale that is not installed,
# say) goes apart, to $tmp/shell. CMD runs in a process group of its own,
# which a watchdog kills whole after $limit seconds, failing the test.
# Job control is on only to start CMD; a job's stdin stays the test's.
# The watchdog is never signalled: a process just forked from this shell
# still holds the test's traps, and a signal there would run the test's
# exit trap, which reports the test and removes $tmp. It ends of itself,
# at the end of a pipe that is open only while wait waits for CMD.
runs() {
	local pid dog status=0
	rm -f "$tmp/late"
	set -m
	"$BASH" -c 'exec >"$out" 2>"$err"; eval "$1"' bash "$1" 2>"$tmp/shell" &
	pid=$!
	set +m
	"$BASH" -c 'read -r -t "$1" _ || [ $? -le 128 ] || { : >"$2"; kill -s KILL -- "-$3"; }' \
		watchdog "$limit" "$tmp/late" "$pid" <"$tmp/dog" >/dev/null 2>&1 3>&- &
	dog=$!
	# The shell's word of a job killed is left out.
	wait "$pid" 2>/dev/null 9>"$tmp/dog" || status=$?
	wait "$dog" || true
	# Out of time, the test fails here, whatever its caller makes of a
	# status (report always fails).
	if [ -e "$tmp/late" ]; then
		report "$1" "out of time, killed after $limit seconds" || exit 1
	fi
	return "$status"
}

# report CMD STATUS: shows what CMD did, for a check that failed.
report() {
	printf 'command: %s\nstatus: %s\nstdout:\n' "$1" "$2"
	od -c "$out"
	printf 'stderr:\n'
	od -c "$err"
	if [ -s "$tmp/shell" ]; then
		printf 'the shell said:\n'
		cat "$tmp/shell"
	fi
	return 1
}

# greets CMD: CMD writes exactly the greeting line, nothing on standard
# error, and exits 0.
greets() {
	local status=0
	runs "$1" || status=$?
	if [ "$status" -ne 0 ] || ! cmp -s "$tmp/greeting" "$out" || [ -s "$err" ]; then
		report "$1" "$status"
	fi
}

# fails STATUS MESSAGE CMD: CMD exits with STATUS, writes nothing to its
# standard output, and writes MESSAGE as the one line on standard error
# (or nothing, where MESSAGE is empty).
fails() {
	local status=0 want=${2:+$2$'\n'}
	runs "$3" || status=$?
	if [ "$status" -ne "$1" ] || [ -s "$out" ] || [ "$(cat "$err"; echo .)" != "$want." ]; then
		report "$3" "$status, wanted $1"
	fi
}

# needs TOOL: skips the test where TOOL is not installed.
needs() {
	command -v "$1" >/dev/null || skip "$1 is not installed"
}

# traced: ready to run the program under ptrace, which a leak checker
# built into it would refuse.
traced() {
	export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
}

# writes_once LOG FD BYTES: of LOG, a line for each call that wrote, one
# alone is on descriptor FD, a write or a writev that wrote BYTES; with
# the output that has been checked, that call carried it whole.
writes_once() {
	grep -E "^writev?\\($2, " "$1" | tr -s ' ' >"$tmp/calls" || true
	if [ "$(wc -l <"$tmp/calls")" -ne 1 ] || ! grep -Eqx "writev?\\($2, .*\\) = $3" "$tmp/calls"; then
		cat "$1"
		false
	fi
}

# gone: a shell command that leaves descriptor 3 a pipe whose reader has
# gone away.
gone='exec 3> >(:); wait $!'
needs_gone() {
	[ "${BASH_VERSINFO[0]}${BASH_VERSINFO[1]}" -ge 44 ] ||
		skip "waiting for a process substitution needs bash 4.4, not $BASH_VERSION"
}

# pipe_default: $dfl, a prefix that runs a command with SIGPIPE at its
# default, whatever the suite was started with: a shell cannot undo a
# SIGPIPE that was ignored when it started, as a parent such as Python
# leaves it. Nothing where it is the default already; skips where no
# tool here can restore it.
pipe_default() {
	local status
	for dfl in '' 'env --default-signal=PIPE' \
		"perl -e '\$SIG{PIPE} = q(DEFAULT); exec { \$ARGV[0] } @ARGV or die'" \
		"python3 -c 'import os, signal, sys; signal.signal(signal.SIGPIPE, signal.SIG_DFL); os.execvp(sys.argv[1], sys.argv[1:])'"; do
		status=0
		runs "$gone; $dfl \"\$BASH\" -c echo >&3" || status=$?
		[ "$status" -ne 141 ] || return 0
	done
	skip "SIGPIPE is ignored here, and neither env --default-signal, perl nor python3 can restore it"
}

@test "writes exactly the greeting line and exits 0" {
	greets '"$hello"'
	greets '"$hello" | cat'
	[ "$(od -An -tx1 "$out" | tr -d ' \n')" = 68656c6c6f2c20776f726c640a ]
}

@test "arguments make no difference" {
	greets '"$hello" world'
	greets '"$hello" --help'
	greets '"$hello" --version'
	greets '"$hello" -- - "" "two words" "%s%n"'
	greets '"$hello" $(seq 10000)'
	greets 'exec -a "" "$hello"'
}

@test "environment and standard input make no difference" {
	greets 'env -i "$hello"'
	greets 'env LC_ALL=tr_TR.UTF-8 LANG=ja_JP.UTF-8 LANGUAGE=fr "$hello"'
	greets 'env LC_ALL=xx_XX.UTF-8 LC_CTYPE=C.UTF-8 "$hello"'
	greets 'env POSIXLY_CORRECT=1 TERM=dumb COLUMNS=3 "$hello"'
	greets '"$hello" <&-'
	greets '"$hello" </dev/null'
	# yes, with SIGPIPE ignored whatever the suite inherited, ends at a
	# write error once the program has gone; what it says of it is left out.
	greets '(trap "" PIPE; exec yes 2>/dev/null) | "$hello"'
	greets '"$hello" 2>&-'
}

@test "the line leaves in a single write" {
	needs strace
	strace -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
	traced
	greets 'strace -qq -o "$tmp/trace" -e trace=write,writev,pwrite64,pwritev "$hello"'
	writes_once "$tmp/trace" 1 13
}

@test "the line leaves in a single write where standard output reports a tiny block size" {
	[ "$(od -An -tx1 -N 20 "$hello" | tr -d ' \n' | cut -c 1-12,37-40)" = 7f454c4602013e00 ] ||
		skip "the debugger script reads x86-64 registers, and $hello is not an x86-64 program"
	needs gdb
	traced
	# Where descriptor 1 is stat'ed, report a block size (st_blksize, 56
	# bytes into the x86-64 struct stat) of 8 bytes, as some mounts do; log
	# every write and writev with the bytes it asks to write. A syscall
	# stop has rax at -ENOSYS on entry.
	cat >"$tmp/catch.gdb" <<-'EOF'
		catch syscall newfstatat fstat write writev
		commands
		silent
		if $rax == -38 && $orig_rax == 1
		printf "write(%d, ...) = %d\n", $rdi, $rdx
		end
		if $rax == -38 && $orig_rax == 20
		set $i = 0
		set $n = 0
		while $i < $rdx
		set $n = $n + ((long *)$rsi)[2 * $i + 1]
		set $i = $i + 1
		end
		printf "writev(%d, ...) = %d\n", $rdi, $n
		end
		if $rax == 0 && $rdi == 1 && $orig_rax != 1 && $orig_rax != 20
		set {long}(($orig_rax == 5 ? $rsi : $rdx) + 56) = 8
		end
		continue
		end
	EOF
	# gdb 12 renamed "set logging on" to "set logging enabled on" and warns
	# of the old name, which gdb 11 and older know alone: the first that
	# loads without a word is the one.
	local on
	for on in 'enabled on' on; do
		{
			printf 'set startup-with-shell off\nset disable-randomization off\n'
			printf 'set logging redirect on\nset logging %s\n' "$on"
			cat "$tmp/catch.gdb"
		} >"$tmp/tiny.gdb"
		runs 'gdb -q -batch -nx -ex "set logging file $tmp/log" -x "$tmp/tiny.gdb" "$hello" \
			</dev/null >"$tmp/probe" 2>&1' || true
		[ -s "$tmp/probe" ] || break
	done
	[ ! -s "$tmp/probe" ] || skip "this gdb cannot run the script: $(head -n 1 "$tmp/probe")"
	# gdb 10 runs no catchpoint commands after a run that -ex gives, but
	# does after one from a script.
	printf 'run\nquit $_exitcode\n' >"$tmp/run.gdb"
	greets 'gdb -q -batch -nx -ex "set logging file $tmp/log" -x "$tmp/tiny.gdb" \
		-x "$tmp/run.gdb" --args "$hello"'
	grep '^write' "$tmp/log" >"$tmp/writes" || true
	writes_once "$tmp/writes" 1 13
}

@test "a failed write is reported with status 1" {
	fails 1 'hello: write error: Bad file descriptor' '"$hello" 1</dev/null'
	fails 1 'hello: write error: Bad file descriptor' '"$hello" -x --help <&- 1</dev/null'
}

@test "a full device is reported with status 1" {
	[ -c /dev/full ] || skip "there is no /dev/full here"
	fails 1 'hello: write error: No space left on device' '"$hello" >/dev/full'
	fails 1 'hello: write error: No space left on device' '"$hello" -x --help <&- >/dev/full'
}

@test "the error line leaves in a single write" {
	[ -c /dev/full ] || skip "there is no /dev/full here"
	needs strace
	strace -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
	traced
	fails 1 'hello: write error: No space left on device' \
		'strace -qq -o "$tmp/trace" -e trace=write,writev,pwrite64,pwritev "$hello" >/dev/full'
	writes_once "$tmp/trace" 2 "$(wc -c <"$err")"
}

@test "a closed standard output is reported with status 1" {
	if [ -n "${LD_PRELOAD-}" ] || [ -s /etc/ld.so.preload ]; then
		skip "a preloaded library may open a file as descriptor 1 before the program starts"
	fi
	fails 1 'hello: write error: Bad file descriptor' '"$hello" >&-'
	fails 1 '' '"$hello" >&- 2>&-'
}

@test "a reader that went away ends it by SIGPIPE, silently" {
	needs_gone
	pipe_default
	fails 141 '' "$gone; $dfl \"\$hello\" >&3"
}

@test "a reader that went away, with SIGPIPE ignored, is reported with status 1" {
	needs_gone
	fails 1 'hello: write error: Broken pipe' "$gone; trap '' PIPE; \"\$hello\" >&3"
}
