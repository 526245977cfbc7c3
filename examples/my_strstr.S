/* my_strstr: the first occurrence of the NUL-ended pattern in the NUL-ended source, strstr's
 * convention: const char *my_strstr(const char *source, const char *pattern). Returns source for
 * an empty pattern, null for none. One byte at a time: a source byte is read only while the
 * pattern bytes before it matched, so no byte past either NUL is ever read.
 * For x86-64 (System V) and i386 (cdecl). */

    .text
    .globl my_strstr
    .type my_strstr, @function
    .p2align 4
my_strstr:
#if defined(__x86_64__)
    /* rdi: candidate start in the source, rsi: pattern, rdx: offset into both */
    cmpb $0, (%rsi)
    je .Lfound
.Lcandidate:
    cmpb $0, (%rdi)
    je .Lnone
    xorl %edx, %edx
.Lcompare:
    movzbl (%rsi,%rdx), %eax
    testb %al, %al
    jz .Lfound
    cmpb %al, (%rdi,%rdx)
    jne .Lnext
    incq %rdx
    jmp .Lcompare
.Lnext:
    incq %rdi
    jmp .Lcandidate
.Lfound:
    movq %rdi, %rax
    ret
.Lnone:
    xorl %eax, %eax
    ret
#elif defined(__i386__)
    /* edi: candidate start in the source, esi: pattern, edx: offset into both */
    pushl %esi
    pushl %edi
    movl 12(%esp), %edi
    movl 16(%esp), %esi
    cmpb $0, (%esi)
    je .Lfound
.Lcandidate:
    cmpb $0, (%edi)
    je .Lnone
    xorl %edx, %edx
.Lcompare:
    movzbl (%esi,%edx), %eax
    testb %al, %al
    jz .Lfound
    cmpb %al, (%edi,%edx)
    jne .Lnext
    incl %edx
    jmp .Lcompare
.Lnext:
    incl %edi
    jmp .Lcandidate
.Lfound:
    movl %edi, %eax
    popl %edi
    popl %esi
    ret
.Lnone:
    xorl %eax, %eax
    popl %edi
    popl %esi
    ret
#else
#error my_strstr is written for x86-64 and i386
#endif
    .size my_strstr, . - my_strstr

    .section .note.GNU-stack, "", @progbits
