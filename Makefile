# hello: write a greeting to standard output.

PREFIX = /usr/local
BINDIR = $(PREFIX)/bin
MANDIR = $(PREFIX)/share/man

WARNINGS = -Wall -Wextra -Wpedantic -Wconversion -Wshadow
CXXFLAGS ?= -O2 $(WARNINGS)

# Start-up is the program's whole cost. A static link skips the dynamic
# loader; one segment for code and read-only data, and no read-only remap
# after relocation, leave less to map. The program takes no input, so the
# address randomisation and remapping given up here protect nothing. Where
# no static C library is installed (macOS, say), build with STATIC= for an
# ordinary link.
STATIC ?= -static -Wl,-z,noseparate-code -Wl,-z,norelro
INSTALL = install

all: hello

# The source is the file named "test", which has no extension.
hello: test
	$(CXX) $(CPPFLAGS) $(CXXFLAGS) -x c++ test -x none $(STATIC) $(LDFLAGS) $(LDLIBS) -o $@

# The source is never a target: an empty recipe keeps make from
# remaking it from a test.o, test.c or test.sh that happens to lie here.
test: ;

run: hello
	./hello

check: hello
	bats hello.bats

# Started directly, not through a shell, against programs that do as little.
bench: hello
	@command -v hyperfine >/dev/null || \
		{ echo 'make bench needs hyperfine: apt-get install hyperfine' >&2; exit 1; }
	hyperfine -N --warmup 200 ./hello /bin/true \
		"/bin/echo 'hello, world'" "/usr/bin/printf 'hello, world\\n'"

install: hello
	$(INSTALL) -d $(DESTDIR)$(BINDIR) $(DESTDIR)$(MANDIR)/man1
	$(INSTALL) -m 755 hello $(DESTDIR)$(BINDIR)/hello
	$(INSTALL) -m 644 hello.1 $(DESTDIR)$(MANDIR)/man1/hello.1

uninstall:
	rm -f $(DESTDIR)$(BINDIR)/hello $(DESTDIR)$(MANDIR)/man1/hello.1

clean:
	rm -f hello

.PHONY: all run check bench install uninstall clean
