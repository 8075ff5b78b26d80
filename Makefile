# hello: write a greeting to standard output.
# Portable make: GNU make and BSD make read it alike.

VERSION = 1.1
PREFIX = /usr/local
BINDIR = $(PREFIX)/bin
MANDIR = $(PREFIX)/share/man

# The warnings are part of every build; the user's CXXFLAGS come after
# them, so a warning can still be added or switched off there. A BSD
# make's system makefile sets CXXFLAGS itself, and its default stands.
WARNINGS = -Wall -Wextra -Wpedantic -Wconversion -Wshadow
CXXFLAGS ?= -O2

# Start-up is the program's whole cost. A static link skips the dynamic
# loader, and asking for no separate code segment and no read-only remap
# after relocation leaves less to map: the GNU linker then puts code and
# read-only data in one segment, other linkers in a few. The program takes
# no input, so the address randomisation and remapping given up here
# protect nothing. Where the static link fails (no static C library, a
# linker that rejects an option), hello is linked the ordinary way
# instead; STATICFLAGS= asks for that from the start.
STATICFLAGS = -static -Wl,-z,noseparate-code -Wl,-z,norelro

INSTALL = install
INSTALL_PROGRAM = $(INSTALL) -m 755
INSTALL_DATA = $(INSTALL) -m 644

DIST = hello-$(VERSION)

# The source is the file named "test", which has no extension.
COMPILE = $(CXX) $(CPPFLAGS) $(WARNINGS) $(CXXFLAGS) -x c++ -c test -o hello.o
LINK = $(CXX) $(CXXFLAGS) $(LDFLAGS) hello.o $(LDLIBS) -o hello
STATICLINK = $(CXX) $(CXXFLAGS) $(STATICFLAGS) $(LDFLAGS) hello.o $(LDLIBS) -o hello

# $(NEEDS) TOOL stops the target, saying so, where TOOL is not installed.
NEEDS = needs() { command -v "$$1" >/dev/null || \
	{ echo "make $@ needs $$1, which is not installed" >&2; exit 1; }; }; needs

all: hello

hello.o: test hello.flags
	$(COMPILE)

# Only the link is tried twice, never the compile; a failed static link
# is told in one line, with the first line of the linker's reason.
hello: hello.o
	@if [ -n '$(STATICFLAGS)' ]; then \
		printf '%s\n' '$(STATICLINK)'; \
		if why=$$($(STATICLINK) 2>&1); then \
			[ -z "$$why" ] || printf '%s\n' "$$why" >&2; exit 0; \
		fi; \
		printf 'static link failed (%s); linking without STATICFLAGS\n' \
			"$$(printf '%s\n' "$$why" | sed -n 1p)" >&2; \
	fi; \
	printf '%s\n' '$(LINK)'; $(LINK)

# No built-in rule may ever remake the source from a test.c, test.o or
# test.sh that happens to lie here: no suffix rules, and an empty recipe.
.SUFFIXES:
test: ;

# The build's command lines, rewritten only when they change, so that
# other flags rebuild hello and the same flags leave it be.
hello.flags: FORCE
	@printf '%s\n' '$(COMPILE)' '$(STATICLINK)' >hello.flags.new; \
	if cmp -s hello.flags.new hello.flags; then rm -f hello.flags.new; \
	else mv -f hello.flags.new hello.flags; rm -f hello hello.o; fi

FORCE:

run: hello
	./hello

check: hello
	@$(NEEDS) bats
	bats hello.bats

# The suite against the installed program, after make install with the
# same DESTDIR, PREFIX and BINDIR.
installcheck:
	@$(NEEDS) bats
	@[ -x "$(DESTDIR)$(BINDIR)/hello" ] && [ -f "$(DESTDIR)$(MANDIR)/man1/hello.1" ] || \
		{ echo 'make installcheck: hello is not installed in $(DESTDIR)$(PREFIX)' >&2; exit 1; }
	HELLO="$(DESTDIR)$(BINDIR)/hello" bats hello.bats

# Started directly, not through a shell, against programs that do as
# little, and against other builds given as OTHERS.
OTHERS =
bench: hello
	@$(NEEDS) hyperfine
	hyperfine -N --warmup 200 ./hello $(OTHERS) /bin/true \
		"/bin/echo 'hello, world'" "/usr/bin/printf 'hello, world\\n'"

# Installs hello as built, whatever flags built it, and builds it only
# when it is missing or older than its source: root's make need not
# repeat the user's flags, and a BSD system makefile may add to CPPFLAGS
# when DESTDIR is set.
install:
	@if [ ! -f hello ] || [ test -nt hello ]; then $(MAKE) hello; fi
	$(INSTALL) -d "$(DESTDIR)$(BINDIR)" "$(DESTDIR)$(MANDIR)/man1"
	$(INSTALL_PROGRAM) hello "$(DESTDIR)$(BINDIR)/hello"
	$(INSTALL_DATA) hello.1 "$(DESTDIR)$(MANDIR)/man1/hello.1"

install-strip:
	$(MAKE) INSTALL_PROGRAM='$(INSTALL_PROGRAM) -s' install

uninstall:
	rm -f "$(DESTDIR)$(BINDIR)/hello" "$(DESTDIR)$(MANDIR)/man1/hello.1"

# The last commit's tracked files, in the same bytes for the same commit:
# the archive takes its order, owners and times from the commit, and gzip
# leaves out the time stamp.
dist:
	@$(NEEDS) git
	@[ "$$(git rev-parse --show-prefix 2>/dev/null || echo none)" = "" ] || \
		{ echo 'make dist needs the top of a git checkout of hello' >&2; exit 1; }
	git -c tar.umask=022 archive --format=tar --prefix=$(DIST)/ -o $(DIST).tar HEAD
	gzip -9nf $(DIST).tar

# Build, test, install, test the installed program and uninstall, from
# the unpacked tarball, so that a file missing from it shows before a
# release does.
distcheck: dist
	@set -e; tmp=$$(mktemp -d); trap 'rm -rf "$$tmp"' EXIT; \
	gzip -dc $(DIST).tar.gz | (cd "$$tmp" && tar -xf -); \
	cd "$$tmp/$(DIST)"; find . | sort >"$$tmp/files"; \
	$(MAKE); $(MAKE) check; \
	$(MAKE) install DESTDIR="$$tmp/stage"; \
	$(MAKE) installcheck DESTDIR="$$tmp/stage"; \
	$(MAKE) uninstall DESTDIR="$$tmp/stage"; \
	if find "$$tmp/stage" ! -type d | grep .; then \
		echo 'make distcheck: uninstall left files behind' >&2; exit 1; fi; \
	$(MAKE) clean; \
	if ! find . | sort | cmp -s - "$$tmp/files"; then \
		echo 'make distcheck: make clean left files behind' >&2; exit 1; fi
	@echo '$(DIST).tar.gz is ready for release'

clean:
	rm -f hello hello.o hello.flags hello.flags.new $(DIST).tar $(DIST).tar.gz

.PHONY: all run check installcheck bench install install-strip uninstall dist distcheck clean FORCE
