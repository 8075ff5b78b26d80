# hello: write a greeting to standard output.
# Portable make: GNU make and BSD make read it alike.

VERSION = 1.0
PREFIX = /usr/local
BINDIR = $(PREFIX)/bin
MANDIR = $(PREFIX)/share/man

# The warnings are part of every build; the user's CXXFLAGS come after
# them, so a warning can still be added or switched off there. A BSD
# make's system makefile sets CXXFLAGS itself, and its default stands.
WARNINGS = -Wall -Wextra -Wpedantic -Wconversion -Wshadow
CXXFLAGS ?= -O2

# Start-up is the program's whole cost. A static link skips the dynamic
# loader; one segment for code and read-only data, and no read-only remap
# after relocation, leave less to map. The program takes no input, so the
# address randomisation and remapping given up here protect nothing. Where
# no static C library is installed (macOS, say), or a distribution's policy
# forbids one, build with STATICFLAGS= for an ordinary link.
STATICFLAGS = -static -Wl,-z,noseparate-code -Wl,-z,norelro

INSTALL = install
INSTALL_PROGRAM = $(INSTALL) -m 755
INSTALL_DATA = $(INSTALL) -m 644

DIST = hello-$(VERSION)

# The source is the file named "test", which has no extension.
BUILD = $(CXX) $(CPPFLAGS) $(WARNINGS) $(CXXFLAGS) -x c++ test -x none \
	$(STATICFLAGS) $(LDFLAGS) $(LDLIBS) -o hello

all: hello

hello: test hello.flags
	$(BUILD)

# No built-in rule may ever remake the source from a test.c, test.o or
# test.sh that happens to lie here: no suffix rules, and an empty recipe.
.SUFFIXES:
test: ;

# The build's command line, rewritten only when it changes, so that other
# flags rebuild hello and the same flags leave it be.
hello.flags: FORCE
	@printf '%s\n' '$(BUILD)' >hello.flags.new; \
	if cmp -s hello.flags.new hello.flags; then rm -f hello.flags.new; \
	else mv -f hello.flags.new hello.flags; rm -f hello; fi

FORCE:

run: hello
	./hello

check: hello
	@command -v bats >/dev/null || \
		{ echo 'make check needs bats: apt-get install bats' >&2; exit 1; }
	bats hello.bats

# Started directly, not through a shell, against programs that do as little.
bench: hello
	@command -v hyperfine >/dev/null || \
		{ echo 'make bench needs hyperfine: apt-get install hyperfine' >&2; exit 1; }
	hyperfine -N --warmup 200 ./hello /bin/true \
		"/bin/echo 'hello, world'" "/usr/bin/printf 'hello, world\\n'"

# Installs hello as built, whatever flags built it, and builds it only
# when it is missing or older than its source: root's make need not
# repeat the user's flags, and a BSD system makefile may add to CPPFLAGS
# when DESTDIR is set.
install:
	@if [ ! -f hello ] || [ test -nt hello ]; then $(MAKE) hello; fi
	$(INSTALL) -d $(DESTDIR)$(BINDIR) $(DESTDIR)$(MANDIR)/man1
	$(INSTALL_PROGRAM) hello $(DESTDIR)$(BINDIR)/hello
	$(INSTALL_DATA) hello.1 $(DESTDIR)$(MANDIR)/man1/hello.1

install-strip:
	$(MAKE) INSTALL_PROGRAM='$(INSTALL_PROGRAM) -s' install

uninstall:
	rm -f $(DESTDIR)$(BINDIR)/hello $(DESTDIR)$(MANDIR)/man1/hello.1

# The last commit's tracked files, in the same bytes for the same commit:
# the archive takes its order, owners and times from the commit, and gzip
# leaves out the time stamp.
dist:
	@[ -z "$$(git rev-parse --show-prefix)" ] || \
		{ echo 'make dist needs the top of a git checkout of hello' >&2; exit 1; }
	git -c tar.umask=022 archive --format=tar --prefix=$(DIST)/ -o $(DIST).tar HEAD
	gzip -9nf $(DIST).tar

# Build, test, install and uninstall from the unpacked tarball, so that a
# file missing from it shows before a release does.
distcheck: dist
	@set -e; tmp=$$(mktemp -d); trap 'rm -rf "$$tmp"' EXIT; \
	gzip -dc $(DIST).tar.gz | (cd "$$tmp" && tar -xf -); \
	cd "$$tmp/$(DIST)"; find . | sort >"$$tmp/files"; \
	$(MAKE); $(MAKE) check; \
	$(MAKE) install DESTDIR="$$tmp/stage"; \
	$(MAKE) uninstall DESTDIR="$$tmp/stage"; \
	if find "$$tmp/stage" ! -type d | grep .; then \
		echo 'make distcheck: uninstall left files behind' >&2; exit 1; fi; \
	$(MAKE) clean; \
	if ! find . | sort | cmp -s - "$$tmp/files"; then \
		echo 'make distcheck: make clean left files behind' >&2; exit 1; fi
	@echo '$(DIST).tar.gz is ready for release'

clean:
	rm -f hello hello.flags hello.flags.new $(DIST).tar $(DIST).tar.gz

.PHONY: all run check bench install install-strip uninstall dist distcheck clean FORCE
