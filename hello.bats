#!/usr/bin/env bats
# Black-box tests of the built program: its exact output, what it ignores,
# and how it reports a write that fails; and that its documents carry the
# version that the Makefile gives.

setup() {
	hello=${HELLO:-$BATS_TEST_DIRNAME/hello}
	tmp=$(mktemp -d)
	export hello tmp
	out=$tmp/out
	err=$tmp/err
	printf 'hello, world\n' >"$tmp/greeting"
}

teardown() {
	rm -rf "$tmp"
}

# report CMD STATUS: shows what CMD did, for a check that failed.
report() {
	printf 'command: %s\nstatus: %s\nstdout:\n' "$1" "$2"
	od -c "$out"
	printf 'stderr:\n'
	od -c "$err"
	return 1
}

# greets CMD: the shell command CMD, in which $hello is the program,
# writes exactly the greeting line, nothing on standard error, and exits 0.
greets() {
	local status=0
	bash -c "$1" >"$out" 2>"$err" || status=$?
	if [ "$status" -ne 0 ] || ! cmp -s "$tmp/greeting" "$out" || [ -s "$err" ]; then
		report "$1" "$status"
	fi
}

# fails STATUS MESSAGE CMD: CMD exits with STATUS, writes nothing to its
# standard output, and writes MESSAGE as the one line on standard error
# (or nothing, where MESSAGE is empty).
fails() {
	local status=0 want=${2:+$2$'\n'}
	bash -c "$3" >"$out" 2>"$err" || status=$?
	if [ "$status" -ne "$1" ] || [ -s "$out" ] || [ "$(cat "$err"; echo .)" != "$want." ]; then
		report "$3" "$status, wanted $1"
	fi
}

@test "writes exactly the greeting line and exits 0" {
	greets '"$hello"'
	greets '"$hello" | cat'
	[ "$(od -An -tx1 "$out")" = " 68 65 6c 6c 6f 2c 20 77 6f 72 6c 64 0a" ]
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
	greets 'LC_ALL=tr_TR.UTF-8 LANG=ja_JP.UTF-8 LANGUAGE=fr "$hello"'
	greets 'POSIXLY_CORRECT=1 TERM=dumb COLUMNS=3 "$hello"'
	greets '"$hello" <&-'
	greets '"$hello" </dev/null'
	greets 'yes | "$hello"'
	greets '"$hello" 2>&-'
}

@test "the line leaves in a single write" {
	strace -o /dev/null true 2>/dev/null || skip "strace cannot run here"
	strace -qq -o "$tmp/trace" -e trace=write,writev,pwrite64,pwritev "$hello" >"$out"
	cmp "$tmp/greeting" "$out"
	[ "$(tr -s ' ' <"$tmp/trace")" = 'write(1, "hello, world\n", 13) = 13' ]
}

@test "the line leaves in a single write where standard output reports a tiny block size" {
	[ "$(uname -m)" = x86_64 ] || skip "the debugger script reads x86-64 registers"
	gdb -q -batch -nx -ex run --args true >/dev/null 2>&1 || skip "gdb cannot run here"
	# Where descriptor 1 is stat'ed, report a block size (st_blksize, 56
	# bytes into the x86-64 struct stat) of 8 bytes, as some mounts do; log
	# every write. A syscall stop has rax at -ENOSYS on entry.
	cat >"$tmp/tiny.gdb" <<-'EOF'
		set startup-with-shell off
		set disable-randomization off
		set logging redirect on
		set logging enabled on
		catch syscall newfstatat fstat write
		commands
		silent
		if $rax == -38 && $orig_rax == 1
		printf "write(%d, ", $rdi
		output *(char *)$rsi@$rdx
		printf ", %d)\n", $rdx
		end
		if $rax == 0 && $rdi == 1 && $orig_rax != 1
		set {long}(($orig_rax == 5 ? $rsi : $rdx) + 56) = 8
		end
		continue
		end
		run
		quit $_exitcode
	EOF
	greets 'gdb -q -batch -nx -ex "set logging file $tmp/log" -x "$tmp/tiny.gdb" --args "$hello"'
	[ "$(grep '^write' "$tmp/log")" = 'write(1, "hello, world\n", 13)' ] || { cat "$tmp/log"; false; }
}

@test "a failed write is reported with status 1" {
	fails 1 'hello: write error: No space left on device' '"$hello" >/dev/full'
	fails 1 'hello: write error: Bad file descriptor' '"$hello" 1</dev/null'
	fails 1 'hello: write error: Broken pipe' 'exec 3> >(:); wait $!; trap "" PIPE; "$hello" >&3'
	fails 1 'hello: write error: No space left on device' '"$hello" -x --help <&- >/dev/full'
}

@test "a closed standard output is reported with status 1" {
	if [ -n "${LD_PRELOAD-}" ] || [ -s /etc/ld.so.preload ]; then
		skip "a preloaded library may open a file as descriptor 1 before the program starts"
	fi
	fails 1 'hello: write error: Bad file descriptor' '"$hello" >&-'
	fails 1 '' '"$hello" >&- 2>&-'
}

@test "a reader that went away ends it by SIGPIPE, silently" {
	local status=0
	bash -c 'exec 3> >(:); wait $!; exec /bin/echo >&3' 2>/dev/null || status=$?
	[ "$status" -eq 141 ] || skip "SIGPIPE is ignored here"
	fails 141 '' 'exec 3> >(:); wait $!; "$hello" >&3'
}

@test "the manual page and NEWS carry the version that the Makefile gives" {
	local dir=$BATS_TEST_DIRNAME version
	version=$(sed -n 's/^VERSION = //p' "$dir/Makefile")
	[ -n "$version" ]
	grep -q "^\.TH HELLO 1 [0-9-]* \"hello $version\" " "$dir/hello.1"
	head -n 1 "$dir/NEWS" | grep -q "^hello $version "
}
