#!/usr/bin/env bash
# The test of neighbours.sh check, which make test runs before the build where it shares the machine's network: a
# program listening where the tests' desk added by hand must (TCP 8811 at 127.0.0.232, or at every address) makes
# it refuse, naming the program; one listening on another address lets it pass. Each case runs in a network of its
# own, with a listener of its own.
# usage: neighbours-check-test.sh --cases             the case names, one a line
#        neighbours-check-test.sh CASE SOURCE_DIR     runs one case; 77 (a skip) where no network of its own can be made
set -u

# case | the listener's family and address | verdict
CASES='
at_the_desks_address | 4 127.0.0.232 | refuses
at_every_ipv4_address | 4 0.0.0.0    | refuses
at_every_address      | 6 ::         | refuses
at_another_loopback   | 4 127.0.0.1  | passes
'
trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
if [ "${1:-}" = --cases ]; then
    sed -n 's/^\([a-z0-9_]*\) *|.*/\1/p' <<<"$CASES"
    exit 0
fi
[ $# -eq 2 ] || { echo "usage: $0 --cases | $0 CASE SOURCE_DIR" >&2; exit 2; }
name=$1 source_dir=$(cd "$2" && pwd)
row=$(grep -E "^$name +\|" <<<"$CASES") || { echo "no such case: $name" >&2; exit 2; }
IFS='|' read -r _ listener verdict <<<"$row"
read -r family address <<<"$listener"
verdict=$(trim "$verdict")
source "$source_dir/scripts/common.sh"
if ! (in_network_of_its_own true) >/dev/null 2>&1; then
    echo "this machine lets the case make no network of its own: skipped"
    exit 77
fi

# In the network of its own: the listener, then the check; prints the check's status and what it said.
case_in_own_network() {
    local family=$1 address=$2 neighbours=$3 listener said status
    exec 3< <(exec perl -MSocket=:DEFAULT,inet_pton,pack_sockaddr_in6 -e '
        my ($family, $address) = @ARGV;
        my $domain = $family == 6 ? AF_INET6 : AF_INET;
        socket(my $s, $domain, SOCK_STREAM, 0) or die "socket: $!\n";
        my $where = $family == 6 ? pack_sockaddr_in6(8811, inet_pton(AF_INET6, $address))
                                 : pack_sockaddr_in(8811, inet_aton($address));
        bind($s, $where) or die "bind: $!\n";
        listen($s, 5) or die "listen: $!\n";
        $| = 1;
        print "listening\n";
        sleep 60;' "$family" "$address")
    listener=$!
    read -r -t 10 said <&3
    if [ "$said" != listening ]; then
        echo "the listener on $address did not start"
        kill "$listener" 2>/dev/null
        return 2
    fi
    said=$(bash "$neighbours" check 2>&1)
    status=$?
    kill "$listener" 2>/dev/null
    echo "status $status"
    echo "$said"
}
export -f case_in_own_network
out=$(in_network_of_its_own bash -c 'case_in_own_network "$@"' case "$family" "$address" \
    "$source_dir/tests/neighbours/neighbours.sh" 2>&1)
status=$(sed -n '1s/^status //p' <<<"$out")
said=$(sed 1d <<<"$out")
echo "== $name: a listener on TCP $address:8811; neighbours.sh check ended with status ${status:-none} and said:"
echo "$said"
problems=()
case $verdict in
refuses)
    [ -n "$status" ] && [ "$status" -ne 0 ] || problems+=("expected the check to refuse")
    grep -qF "listens on TCP" <<<"$said" && grep -qF "(perl, pid " <<<"$said" ||
        problems+=("expected the check to name the listener and its program (perl)")
    ;;
passes)
    [ "$status" = 0 ] || problems+=("expected the check to pass")
    ;;
esac
if [ ${#problems[@]} -gt 0 ]; then
    printf 'FAILED: %s\n' "${problems[@]}"
    exit 1
fi
echo "ok: $verdict"
