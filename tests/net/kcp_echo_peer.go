// A KCP peer over an independent KCP implementation, for interoperability tests and benchmarks: plain KCP
// (no forward error correction, no encryption) on loopback UDP.
//
//	kcp_echo_peer serve            listens on 127.0.0.1:0, prints "PORT n", echoes every message it reads
//	kcp_echo_peer client PORT N S  sends N messages of S bytes to 127.0.0.1:PORT one at a time, each after
//	                               the echo of the one before; prints "RTT_US total" and "BYTES total"
//	kcp_echo_peer capture          prints, as hex, a push of "hello" and its acknowledgement, conversation
//	                               0x20220511
//
// Each mode ends by itself, after 120 seconds at most.
package main

import (
	"encoding/hex"
	"fmt"
	"net"
	"os"
	"strconv"
	"time"

	kcp "github.com/xtaci/kcp-go"
)

const conv = 0x20220511

func tune(s *kcp.UDPSession) {
	s.SetNoDelay(1, 10, 2, 1)
	s.SetWindowSize(128, 128)
	s.SetMtu(1400)
	s.SetStreamMode(false)
	s.SetACKNoDelay(true)
}

func endInTime() {
	go func() {
		time.Sleep(120 * time.Second)
		os.Exit(0)
	}()
}

func serve() {
	l, err := kcp.ListenWithOptions("127.0.0.1:0", nil, 0, 0)
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	fmt.Printf("PORT %d\n", l.Addr().(*net.UDPAddr).Port)
	os.Stdout.Sync()
	for {
		s, err := l.AcceptKCP()
		if err != nil {
			return
		}
		tune(s)
		go func(s *kcp.UDPSession) {
			buf := make([]byte, 1<<20)
			for {
				n, err := s.Read(buf)
				if err != nil {
					return
				}
				if _, err := s.Write(buf[:n]); err != nil {
					return
				}
			}
		}(s)
	}
}

func client(port string, count, size int) {
	raddr, _ := net.ResolveUDPAddr("udp", "127.0.0.1:"+port)
	s, err := kcp.NewConn3(conv, raddr, nil, 0, 0, mustUDP())
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	tune(s)
	msg := make([]byte, size)
	buf := make([]byte, 1<<20)
	var total time.Duration
	received := 0
	for i := 0; i < count; i++ {
		start := time.Now()
		s.Write(msg)
		got := 0
		for got < size {
			n, err := s.Read(buf)
			if err != nil {
				os.Exit(1)
			}
			got += n
		}
		received += got
		total += time.Since(start)
	}
	fmt.Printf("RTT_US %d\nBYTES %d\n", total.Microseconds(), received)
}

func mustUDP() net.PacketConn {
	c, err := net.ListenUDP("udp", &net.UDPAddr{IP: net.IPv4(127, 0, 0, 1)})
	if err != nil {
		os.Exit(1)
	}
	return c
}

func capture() {
	var out [][]byte
	record := func(tag string) func([]byte, int) {
		return func(b []byte, n int) {
			fmt.Printf("%s %s\n", tag, hex.EncodeToString(b[:n]))
			out = append(out, append([]byte(nil), b[:n]...))
		}
	}
	a := kcp.NewKCP(conv, record("PUSH"))
	b := kcp.NewKCP(conv, record("ACK"))
	for _, k := range []*kcp.KCP{a, b} {
		k.NoDelay(1, 10, 1, 1)
		k.WndSize(128, 128)
		k.SetMtu(1400)
	}
	a.Send([]byte("hello"))
	a.Update()
	// B takes in A's push and acknowledges it.
	for _, d := range out {
		b.Input(d, true, false)
	}
	b.Update()
}

func main() {
	endInTime()
	if len(os.Args) < 2 {
		os.Exit(2)
	}
	switch os.Args[1] {
	case "serve":
		serve()
	case "client":
		n, _ := strconv.Atoi(os.Args[3])
		sz, _ := strconv.Atoi(os.Args[4])
		client(os.Args[2], n, sz)
		os.Stdout.Sync()
		os.Exit(0)
	case "capture":
		capture()
	}
}
